// SPDX-License-Identifier: MIT
// Numbers of the program's own files and options: fixed digits and plain decimals, valid and
// invalid texts.

#include "platform/plain_number.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct DigitsCase {
    std::string_view text;
    std::size_t at;
    std::size_t width;
    std::optional<int> expected;
};

class FixedDigitsTest : public testing::TestWithParam<DigitsCase> {};

TEST_P(FixedDigitsTest, ReadsExactlyTheWidth) {
    const DigitsCase& c = GetParam();
    EXPECT_EQ(platform::fixedDigits(c.text, c.at, c.width), c.expected)
        << "\"" << c.text << "\" at " << c.at << ", " << c.width << " digits";
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedDigitsTest,
                         testing::Values(DigitsCase{"2026-12-21", 0, 4, 2026},
                                         DigitsCase{"2026-12-21", 5, 2, 12},
                                         DigitsCase{"2026-12-21", 8, 2, 21},
                                         DigitsCase{"007", 0, 3, 7}, DigitsCase{"12", 2, 0, 0},
                                         DigitsCase{"2026-1", 5, 2, std::nullopt}, // too short
                                         DigitsCase{"12", 3, 1, std::nullopt},     // past the end
                                         DigitsCase{"1a", 0, 2, std::nullopt},
                                         DigitsCase{"-1", 0, 2, std::nullopt},
                                         DigitsCase{" 1", 0, 2, std::nullopt}));

struct DecimalCase {
    std::string_view text;
    std::optional<double> expected;
};

class PlainDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(PlainDecimalTest, ReadsTheWholeText) {
    const DecimalCase& c = GetParam();
    EXPECT_EQ(platform::plainDecimal(c.text), c.expected) << "\"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainDecimalTest,
                         testing::Values(DecimalCase{"1500", 1500.0}, DecimalCase{"-2.5", -2.5},
                                         DecimalCase{"0.373", 0.373}, DecimalCase{"1e3", 1000.0},
                                         DecimalCase{"", std::nullopt},
                                         DecimalCase{"1,5", std::nullopt}, // the locale's comma
                                         DecimalCase{"12 ", std::nullopt},
                                         DecimalCase{" 12", std::nullopt},
                                         DecimalCase{"1e999", std::nullopt},
                                         DecimalCase{"inf", std::nullopt},
                                         DecimalCase{"nan", std::nullopt}));

} // namespace

namespace {

struct TextCase {
    double value;
    int decimals;
    std::string fixed;
    std::string shortest;
};

class NumberTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, WritesAPointAndRoundsAsPrintf) {
    const TextCase& c = GetParam();
    EXPECT_EQ(platform::fixedText(c.value, c.decimals), c.fixed) << c.value << ", " << c.decimals;
    EXPECT_EQ(platform::shortestText(c.value), c.shortest) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextTest,
    testing::Values(TextCase{0.25, 3, "0.250", "0.25"}, TextCase{1003.44, 1, "1003.4", "1003.44"},
                    TextCase{12.26, 1, "12.3", "12.26"}, TextCase{11, 0, "11", "11"},
                    TextCase{0.125, 2, "0.12", "0.125"}, // to even, as the binary value lies
                    TextCase{-2.5, 1, "-2.5", "-2.5"}, TextCase{2e9, 0, "2000000000", "2e+09"},
                    // The longest there is, to the last digit of its exact value.
                    TextCase{std::numeric_limits<double>::max(), 1,
                             "179769313486231570814527423731704356798070567525844996598917476803157"
                             "2607800285387605895586327668781"
                             "715404589535143824642343213268894641827684675467035375169860499105765"
                             "5128207624549009038932894407586"
                             "850845513394230458323690322294816580855933212334827479782620414472316"
                             "8738177180919299881250404026184124858368.0",
                             "1.7976931348623157e+308"}));

} // namespace
