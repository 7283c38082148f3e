// SPDX-License-Identifier: MIT
#include "platform/clock_text.h"

#include "platform/clock.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

using platform::LocaleValues;

namespace {

double timeOfDay(int h, int m, int s, int ms = 0) {
    return platform::dayFraction(testsupport::at(2024, 1, 1, h, m, s, ms));
}

LocaleValues twentyFour(bool zero, std::string sep = ":") {
    LocaleValues v;
    v.twelveHour = false;
    v.leadingZeroHour = zero;
    v.timeSeparator = std::move(sep);
    return v;
}

LocaleValues markerBefore() {
    LocaleValues v;
    v.markerBeforeTime = true;
    v.leadingZeroHour = true;
    v.amText = "午前";
    v.pmText = "午後";
    return v;
}

struct ClockCase {
    const char* what;
    LocaleValues locale;
    int h, m, s, ms;
    const char* expected;
};

class ClockTextTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, WritesTheLongTimeForm) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(platform::clockText(timeOfDay(c.h, c.m, c.s, c.ms), c.locale), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    HandMade, ClockTextTest,
    testing::Values(
        ClockCase{"no locale values", LocaleValues{}, 21, 5, 7, 0, "9:05:07 pm"},
        ClockCase{"no locale values, midnight is 12 am", LocaleValues{}, 0, 0, 0, 0, "12:00:00 am"},
        ClockCase{"no locale values, noon is 12 pm", LocaleValues{}, 12, 0, 0, 0, "12:00:00 pm"},
        ClockCase{"no locale values, 11 am", LocaleValues{}, 11, 59, 59, 0, "11:59:59 am"},
        ClockCase{"24-hour without zero", twentyFour(false), 9, 5, 7, 0, "9:05:07"},
        ClockCase{"24-hour without zero, late", twentyFour(false), 23, 59, 59, 0, "23:59:59"},
        ClockCase{"24-hour without zero, midnight", twentyFour(false), 0, 0, 0, 0, "0:00:00"},
        ClockCase{"24-hour with zero", twentyFour(true), 9, 5, 7, 0, "09:05:07"},
        ClockCase{"other separator", twentyFour(true, "."), 21, 5, 7, 0, "21.05.07"},
        ClockCase{"milliseconds never shown", twentyFour(true), 21, 5, 7, 999, "21:05:07"},
        ClockCase{"marker before the time", markerBefore(), 21, 5, 7, 0, "午後 09:05:07"},
        ClockCase{"marker before, morning", markerBefore(), 1, 2, 3, 0, "午前 01:02:03"}));

struct NamedCase {
    const char* locale;
    const char* expected;
};

class GlibcClockTextTest : public testing::TestWithParam<NamedCase> {};

TEST_P(GlibcClockTextTest, FollowsTheInstalledLocale) {
    const NamedCase& c = GetParam();
    const LocaleValues locale = platform::readLocaleValues(c.locale);
    EXPECT_EQ(platform::clockText(timeOfDay(21, 5, 7), locale), c.expected) << c.locale;
}

INSTANTIATE_TEST_SUITE_P(Installed, GlibcClockTextTest,
                         testing::Values(NamedCase{"C", "21:05:07"},
                                         NamedCase{"ru_RU.UTF-8", "21:05:07"},
                                         NamedCase{"de_DE.UTF-8", "21:05:07"},
                                         NamedCase{"en_US.UTF-8", "09:05:07 PM"}));

TEST(ClockTextTest, UsesTheValuesInForce) {
    const testsupport::ScopedLocale locale(twentyFour(false));
    EXPECT_EQ(platform::clockText(timeOfDay(7, 8, 9)), "7:08:09");
}

} // namespace
