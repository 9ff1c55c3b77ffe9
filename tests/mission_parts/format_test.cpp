/*
 * Tests the two number formatters: `twoDigits`, which rounds and pads to two digits, and
 * `groupedWhole`, which rounds to a whole number and groups its digits as a locale asks. Tables
 * pair each value with its expected text, and Punct supplies made-up groupings for the locale
 * cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <locale>

#include "platform/core/format.h"

namespace {

using rr::format::groupedWhole;
using rr::format::twoDigits;

// A locale whose digit grouping is made up, so the locale path is tested without installed locales.
struct Punct : std::numpunct<char> {
    Punct(std::string g, char sep) : grouping_(std::move(g)), sep_(sep) {}
    std::string do_grouping() const override { return grouping_; }
    char do_thousands_sep() const override { return sep_; }
    std::string grouping_;
    char sep_;
};
// The locale takes ownership of the new facet and deletes it with its last copy, so nothing here
// may delete it.
std::locale withGrouping(std::string g, char sep) { return std::locale(std::locale::classic(), new Punct(std::move(g), sep)); }

TEST(NumberFormats, TwoDigitsPadsAndRoundsHalvesAwayFromZero) {
    // 2.5 is the telling case: rounding halves to even would give 02. The minus sign does not
    // count towards the width, so -1 becomes -01, and -0.4 rounds to zero without a sign.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00"},   {3, "03"},    {7, "07"},      {15, "15"},   {75, "75"},      {123, "123"},
        {-1, "-01"}, {-12, "-12"}, {1.5, "02"},    {2.5, "03"},  {-2.5, "-03"},   {0.49, "00"},
        {-0.4, "00"}, {59.999f, "60"}, {NAN, "NaN"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(twoDigits(value), text) << value;
}

TEST(NumberFormats, GroupedWholeInTheClassicLocaleGroupsThousandsWithCommas) {
    const std::locale& c = std::locale::classic();
    // Rounding comes before grouping: 999.5 becomes 1000 and so gains a comma, while 999.4 stays
    // at three digits.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},           {12.6, "13"},          {12.6f, "13"},           {0.5, "1"},
        {-0.4, "0"},        {-2.5, "-3"},          {999.4, "999"},          {999.5, "1,000"},
        {1234.4, "1,234"},  {1234.4f, "1,234"},    {-1234.5, "-1,235"},     {1234567, "1,234,567"},
        {100000, "100,000"}, {1e15, "1,000,000,000,000,000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(groupedWhole(value, c), text) << value;
    EXPECT_EQ(groupedWhole(INFINITY, c), "\u221e");
    EXPECT_EQ(groupedWhole(-INFINITY, c), "-\u221e");
    EXPECT_EQ(groupedWhole(NAN, c), "NaN");
}

TEST(NumberFormats, GroupedWholeFollowsTheLocalesOwnGrouping) {
    struct Case {
        std::string grouping;
        char sep;
        double value;
        std::string text;
    };
    // Group sizes are read from the right and the last one repeats: sizes 3 and 2 split 12345678
    // into 678, 45, 23 and 1. CHAR_MAX ends the grouping, so 1234567 keeps 1234 whole in front of
    // 567.
    const std::vector<Case> cases = {
        {"\3", '.', 1234.4, "1.234"},
        {"\3", '.', 1234567, "1.234.567"},
        {"\3\2", ',', 12345678, "1,23,45,678"},           // groups of two after the first three
        {std::string{"\3"} + char(CHAR_MAX), '.', 1234567, "1234.567"},  // no grouping past the first
        {"\3", '\xE2', 1234, "1 234"},                    // a lone byte of a wider separator
        {"\3", '.', 999, "999"},
        {"\3", '.', -5000, "-5.000"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(groupedWhole(k.value, withGrouping(k.grouping, k.sep)), k.text) << k.value;
}

}  // namespace
