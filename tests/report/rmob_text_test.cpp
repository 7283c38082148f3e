// SPDX-License-Identifier: MIT
#include "report/network/rmob_text.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>
#include <sstream>

using report::angleText;
using testsupport::at;

namespace {

struct AngleCase {
    double degrees;
    int degreeDigits;
    char positive;
    char negative;
    const char* text;
};

class AngleTextTest : public testing::TestWithParam<AngleCase> {};

TEST_P(AngleTextTest, WritesDegreesMinutesSeconds) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(angleText(c.degrees, c.degreeDigits, c.positive, c.negative), c.text) << c.degrees;
}

INSTANTIATE_TEST_SUITE_P(Angles, AngleTextTest,
                         testing::Values(AngleCase{37.6175, 3, 'E', 'W', "037d3703 E"},
                                         AngleCase{55.7558, 2, 'N', 'S', "55d4521 N"},
                                         AngleCase{-3.5, 3, 'E', 'W', "003d3000 W"},
                                         AngleCase{-33.999999, 2, 'N', 'S', "34d0000 S"},
                                         AngleCase{179.99, 3, 'E', 'W', "179d5924 E"},
                                         AngleCase{0, 3, 'E', 'W', "000d0000 E"}));

// The file's lines without their LFs.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(RmobText, ShortMonthKeepsThirtyOneRows) {
    report::HourGrid grid({2027, 2});
    const auto hour = platform::utInstant(at(2027, 2, 28, 23, 0));
    grid.markObserved(hour, hour + 3599, report::HourSource::given);
    grid.count(hour + 17);
    const std::vector<std::string> lines =
        linesOf(report::rmobText(grid, report::Observatory{}, report::Equipment{}));
    ASSERT_EQ(lines.size(), 1 + 31 + 17u);
    EXPECT_TRUE(lines[0].starts_with("feb| 00h| 01h|")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("| 22h| 23h|")) << lines[0];
    EXPECT_TRUE(lines[28].ends_with("| ???| ???|   1|")) << lines[28];
    const std::string allUnknown = [] {
        std::string cells;
        for (int i = 0; i < 24; ++i) {
            cells += " ???|";
        }
        return cells;
    }();
    for (int day = 29; day <= 31; ++day) {
        EXPECT_EQ(lines[static_cast<std::size_t>(day)],
                  " " + std::to_string(day) + "|" + allUnknown)
            << "day " << day << " is past the month's end";
    }
    EXPECT_EQ(lines[32], "[Observer]-") << "nothing known gives \"-\"";
    EXPECT_EQ(lines[35], "[Longitude]000d0000 E");
    EXPECT_EQ(lines[37], "[Longitude GMAP]0");
    EXPECT_EQ(lines.back(), "[E]-");
}

} // namespace
