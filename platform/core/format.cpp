#include "platform/core/format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/core/log.h"

namespace rr::format {

namespace {

// Non-finite values get a word or sign of their own rather than digits.
bool special(double value, std::string& out) {
    if (std::isnan(value)) out = "NaN";
    else if (std::isinf(value)) out = value < 0 ? "-\u221e" : "\u221e";
    else return false;
    return true;
}

// The digits of |round(value)| and whether a minus sign goes in front (never for zero).
std::string wholeDigits(double value, bool& negative) {
    double r = std::round(value);  // halves away from zero
    negative = r < 0;
    double magnitude = std::fabs(r);
    char buf[400];
    // Counters and distances are whole numbers well inside 64 bits: no printf for those.
    if (magnitude < 1e18) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(magnitude));
        return {buf, end};
    }
    std::snprintf(buf, sizeof buf, "%.0f", magnitude);
    return buf;
}

// How a locale groups digits: the sizes from the right and the separator.
struct Grouping {
    std::string sizes = "\3";
    char separator = ',';
};

Grouping groupingOf(const std::locale& locale) {
    Grouping g;
    if (std::has_facet<std::numpunct<char>>(locale)) {
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        std::string own = punct.grouping();
        if (!own.empty() && own[0] > 0 && own[0] != CHAR_MAX) {
            g.sizes = own;
            g.separator = punct.thousands_sep();
            // A lone byte of a multi-byte separator cannot be shown by itself.
            if (static_cast<unsigned char>(g.separator) >= 0x80 || g.separator == '\0') g.separator = ' ';
        }
    }
    return g;
}

std::string groupedWith(double value, const Grouping& grouping) {
    std::string out;
    if (special(value, out)) return out;
    bool negative = false;
    std::string digits = wholeDigits(value, negative);

    // Groups are counted from the right; the last size given repeats, and a size of 0 or CHAR_MAX
    // ends the grouping.
    std::string grouped;
    grouped.reserve(digits.size() * 2 + 1);
    size_t g = 0;
    int groupSize = grouping.sizes[0];
    int inGroup = 0;
    for (size_t k = digits.size(); k-- > 0;) {
        if (groupSize > 0 && inGroup == groupSize) {
            grouped.push_back(grouping.separator);
            inGroup = 0;
            if (g + 1 < grouping.sizes.size()) {
                ++g;
                groupSize = grouping.sizes[g] > 0 && grouping.sizes[g] != CHAR_MAX ? grouping.sizes[g] : 0;
            }
        }
        grouped.push_back(digits[k]);
        ++inGroup;
    }
    if (negative) grouped.push_back('-');
    return {grouped.rbegin(), grouped.rend()};
}

}  // namespace

std::string twoDigits(double value) {
    std::string out;
    if (special(value, out)) return out;
    bool negative = false;
    std::string digits = wholeDigits(value, negative);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string groupedWhole(double value, const std::locale& locale) {
    return groupedWith(value, groupingOf(locale));
}

const std::locale& playerLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::exception& e) {
            log::debug("the environment's locale cannot be used (", e.what(), "): numbers use the classic one");
            return std::locale::classic();
        }
    }();
    return locale;
}

std::string groupedWhole(double value) {
    // The player's locale never changes during a run: its grouping is looked up once.
    static const Grouping grouping = groupingOf(playerLocale());
    return groupedWith(value, grouping);
}

}  // namespace rr::format
