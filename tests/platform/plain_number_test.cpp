// Numbers of the program's own files and options: fixed digits and plain decimals, valid and
// invalid texts.

#include "platform/plain_number.h"

#include <gtest/gtest.h>
#include <optional>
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
