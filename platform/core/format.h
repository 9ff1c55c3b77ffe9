#pragma once
// Number formats of the interface texts: "{0:00}" (two-digit counters such as 03:07) and "{0:N0}"
// (a whole number with digit groups, as in 1,234m). Both round halves away from zero.
#include <locale>
#include <string>

namespace rr::format {

// At least two digits, zero-padded: 3 -> "03", 75 -> "75", -1 -> "-01", 123 -> "123".
std::string twoDigits(double value);

// A whole number grouped the way the locale groups digits; a locale without grouping of its own
// (the plain C locale) groups thousands with ",". 1234.4 -> "1,234", -2.5 -> "-3".
std::string groupedWhole(double value, const std::locale& locale);
// The same in the player's locale.
std::string groupedWhole(double value);

// The player's locale from the environment, read once; the classic locale when it cannot be made.
const std::locale& playerLocale();

}  // namespace rr::format
