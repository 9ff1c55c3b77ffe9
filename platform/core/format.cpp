#include "platform/core/format.h"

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
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
    return buf;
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
    std::string out;
    if (special(value, out)) return out;
    bool negative = false;
    std::string digits = wholeDigits(value, negative);

    std::string grouping = "\3";
    char separator = ',';
    if (std::has_facet<std::numpunct<char>>(locale)) {
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        std::string own = punct.grouping();
        if (!own.empty() && own[0] > 0 && own[0] != CHAR_MAX) {
            grouping = own;
            separator = punct.thousands_sep();
            // A lone byte of a multi-byte separator cannot be shown by itself.
            if (static_cast<unsigned char>(separator) >= 0x80 || separator == '\0') separator = ' ';
        }
    }

    // Groups are counted from the right; the last size given repeats, and a size of 0 or CHAR_MAX
    // ends the grouping.
    std::string grouped;
    size_t g = 0;
    int groupSize = grouping[0];
    int inGroup = 0;
    for (size_t k = digits.size(); k-- > 0;) {
        if (groupSize > 0 && inGroup == groupSize) {
            grouped.push_back(separator);
            inGroup = 0;
            if (g + 1 < grouping.size()) {
                ++g;
                groupSize = grouping[g] > 0 && grouping[g] != CHAR_MAX ? grouping[g] : 0;
            }
        }
        grouped.push_back(digits[k]);
        ++inGroup;
    }
    if (negative) grouped.push_back('-');
    return {grouped.rbegin(), grouped.rend()};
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

std::string groupedWhole(double value) { return groupedWhole(value, playerLocale()); }

}  // namespace rr::format
