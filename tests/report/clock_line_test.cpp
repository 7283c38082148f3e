// SPDX-License-Identifier: MIT
#include "report/reading/clock_line.h"

#include <gtest/gtest.h>

using platform::LocaleValues;
using report::readClockLine;
using report::TimeOfDay;

namespace {

LocaleValues pointSeparatedUpperCase() {
    LocaleValues v;
    v.timeSeparator = ".";
    v.amText = "AM";
    v.pmText = "PM";
    return v;
}

LocaleValues japaneseMarkers() {
    LocaleValues v;
    v.markerBeforeTime = true;
    v.amText = "午前";
    v.pmText = "午後";
    return v;
}

struct LineCase {
    const char* line;
    LocaleValues locale;
    std::optional<TimeOfDay> expected;
};

class ClockLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ClockLineTest, ReadsTheClockTextsOfAnyLocale) {
    const LineCase& c = GetParam();
    const auto read = readClockLine(c.line, c.locale);
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << "line \"" << c.line << "\"";
    if (read) {
        EXPECT_EQ(read->hour, c.expected->hour) << c.line;
        EXPECT_EQ(read->minute, c.expected->minute) << c.line;
        EXPECT_EQ(read->second, c.expected->second) << c.line;
    }
}

const LocaleValues plain;
const std::optional<TimeOfDay> refused;

INSTANTIATE_TEST_SUITE_P(
    Accepted, ClockLineTest,
    testing::Values(LineCase{"21:05:07", plain, TimeOfDay{21, 5, 7}},
                    LineCase{"9:05:07", plain, TimeOfDay{9, 5, 7}},
                    LineCase{"09:05:07", plain, TimeOfDay{9, 5, 7}},
                    LineCase{"0:00:00", plain, TimeOfDay{0, 0, 0}},
                    LineCase{"23:59:59", plain, TimeOfDay{23, 59, 59}},
                    LineCase{"9:05:07 pm", plain, TimeOfDay{21, 5, 7}},
                    LineCase{"09:05:07 pm", plain, TimeOfDay{21, 5, 7}},
                    LineCase{"12:00:00 am", plain, TimeOfDay{0, 0, 0}},
                    LineCase{"12:30:00 pm", plain, TimeOfDay{12, 30, 0}},
                    LineCase{"11:59:59 am", plain, TimeOfDay{11, 59, 59}},
                    LineCase{"pm 9:05:07", plain, TimeOfDay{21, 5, 7}},
                    LineCase{"AM 12:00:01", plain, TimeOfDay{0, 0, 1}},
                    LineCase{"21.05.07", pointSeparatedUpperCase(), TimeOfDay{21, 5, 7}},
                    LineCase{"9.05.07", pointSeparatedUpperCase(), TimeOfDay{9, 5, 7}},
                    LineCase{"21:05:07", pointSeparatedUpperCase(), TimeOfDay{21, 5, 7}},
                    LineCase{"9.05.07 PM", pointSeparatedUpperCase(), TimeOfDay{21, 5, 7}},
                    LineCase{"9:05:07 pm", pointSeparatedUpperCase(), TimeOfDay{21, 5, 7}},
                    LineCase{"午後 9:05:07", japaneseMarkers(), TimeOfDay{21, 5, 7}},
                    LineCase{"9:05:07 午前", japaneseMarkers(), TimeOfDay{9, 5, 7}}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ClockLineTest,
    testing::Values(LineCase{"", plain, refused}, LineCase{" 21:05:07", plain, refused},
                    LineCase{"21:05:07 ", plain, refused}, LineCase{"24:00:00", plain, refused},
                    LineCase{"21:60:00", plain, refused}, LineCase{"21:05:60", plain, refused},
                    LineCase{"21:5:07", plain, refused}, LineCase{"21:05:7", plain, refused},
                    LineCase{"121:05:07", plain, refused}, LineCase{"21:05", plain, refused},
                    LineCase{"21:05:07:00", plain, refused}, LineCase{"21-05-07", plain, refused},
                    LineCase{"+1:05:07", plain, refused}, LineCase{"0:05:07 pm", plain, refused},
                    LineCase{"13:05:07 pm", plain, refused}, LineCase{"9:05:07pm", plain, refused},
                    LineCase{"9:05:07 xm", plain, refused},
                    LineCase{"pm 9:05:07 pm", plain, refused}, LineCase{"pm", plain, refused},
                    LineCase{"21.05.07", plain, refused},
                    LineCase{"21.05:07", pointSeparatedUpperCase(), refused},
                    LineCase{"午後 9:05:07", plain, refused}));

} // namespace
