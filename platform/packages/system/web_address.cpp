/*
 * Decides whether an address may be used and makes arbitrary address text fit for a log line. The
 * check runs from cheap whole-text tests to the scheme and then the host, and returns the first
 * reason it meets; an empty string means accepted. Neither function keeps state.
 */
#include "platform/packages/system/web_address.h"

#include <cctype>
#include <cstdio>

namespace rr {
namespace {
constexpr size_t kMaxAddressLength = 8192;

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string webAddressProblem(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxAddressLength) return "the address is too long";
    for (char c : address) {
        // Compared as unsigned because char may be signed: bytes from 0x80 up, as in UTF-8 text,
        // would otherwise be negative and count as control characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address contains a control character";
        if (c == ' ') return "the address contains a space";
    }
    // The scheme is what precedes the first colon. "/a:b" fails on its first letter, while
    // "localhost:80" gets through here and is then refused for its scheme "localhost".
    size_t colon = address.find(':');
    bool schemeOk = colon != std::string_view::npos && colon > 0 &&
                    std::isalpha(static_cast<unsigned char>(address[0]));
    for (size_t i = 0; schemeOk && i < colon; ++i) schemeOk = isSchemeChar(address[i]);
    if (!schemeOk) return "the address has no scheme (only http and https are allowed)";
    std::string scheme = lower(address.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return "the scheme '" + scheme + "' is not allowed (only http and https)";
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "the address is not absolute (expected " + scheme + "://)";
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return "the address has no host";
    return {};
}

std::string printableAddress(std::string_view address) {
    constexpr size_t kShown = 200;
    std::string out;
    for (size_t i = 0; i < address.size() && i < kShown; ++i) {
        auto u = static_cast<unsigned char>(address[i]);
        // The backslash is escaped too, so a literal "\x0a" in the address can't be mistaken for
        // an escaped newline.
        if (u < 0x20 || u == 0x7f || u == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += address[i];
        }
    }
    // The limit counts input bytes; an escaped byte takes four characters, so the result can be
    // longer than 200.
    if (address.size() > kShown) out += "...";
    return out;
}

}  // namespace rr
