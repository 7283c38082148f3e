// SPDX-License-Identifier: MIT
#include "report/reading/date_time_text.h"

#include <gtest/gtest.h>

namespace {

TEST(OffsetText, WritesHoursAndMinutes) {
    EXPECT_EQ(report::offsetText(0), "UT");
    EXPECT_EQ(report::offsetText(7200), "UT+2");
    EXPECT_EQ(report::offsetText(-14400), "UT-4");
    EXPECT_EQ(report::offsetText(37800), "UT+10:30");
    EXPECT_EQ(report::offsetText(-12600), "UT-3:30");
    EXPECT_EQ(report::offsetText(20700), "UT+5:45");
}

} // namespace
