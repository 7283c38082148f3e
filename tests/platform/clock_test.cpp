// SPDX-License-Identifier: MIT
#include "platform/clock.h"
#include "support/environment.h"
#include "support/fake_clock.h"

#include <ctime>
#include <gtest/gtest.h>

using platform::LocalTime;
using testsupport::at;

namespace {

struct DateCase {
    LocalTime time;
    double value;
};

class DateValueTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateValueTest, EncodesDaysSince1899AndDecodesBack) {
    const DateCase& c = GetParam();
    EXPECT_DOUBLE_EQ(platform::dateValue(c.time), c.value);
    const LocalTime back = platform::decodeDateValue(c.value);
    EXPECT_EQ(back.year, c.time.year);
    EXPECT_EQ(back.month, c.time.month);
    EXPECT_EQ(back.day, c.time.day);
    EXPECT_EQ(back.hour, c.time.hour);
    EXPECT_EQ(back.minute, c.time.minute);
    EXPECT_EQ(back.second, c.time.second);
    EXPECT_EQ(back.millisecond, c.time.millisecond);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateValueTest,
                         testing::Values(DateCase{at(1899, 12, 30, 0, 0), 0.0},
                                         DateCase{at(1899, 12, 31, 0, 0), 1.0},
                                         DateCase{at(1899, 12, 29, 0, 0), -1.0},
                                         DateCase{at(1900, 3, 1, 12, 0), 61.5},
                                         DateCase{at(2000, 1, 1, 0, 0), 36526.0},
                                         DateCase{at(2024, 2, 29, 18, 0), 45351.75},
                                         DateCase{at(2024, 3, 5, 6, 0), 45356.25}));

TEST(DayFractionTest, CountsMillisecondsOfTheDay) {
    EXPECT_DOUBLE_EQ(platform::dayFraction(at(2024, 3, 5, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(platform::dayFraction(at(2024, 3, 5, 12, 0)), 0.5);
    EXPECT_DOUBLE_EQ(platform::dayFraction(at(2024, 3, 5, 23, 59, 59, 999)),
                     86'399'999.0 / 86'400'000.0);
    EXPECT_LT(platform::dayFraction(at(2024, 3, 5, 23, 59, 59, 999)), 1.0);
}

TEST(DecodeTest, RoundsToTheNearestMillisecond) {
    const double almostTen = (10 * 3'600'000.0 - 0.4) / 86'400'000.0;
    const LocalTime t = platform::decodeDateValue(almostTen);
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.millisecond, 0);
    const LocalTime u = platform::decodeDateValue((1'000.6) / 86'400'000.0);
    EXPECT_EQ(u.second, 1);
    EXPECT_EQ(u.millisecond, 1);
}

TEST(FakeClockTest, PauseMovesTheFakeTimeAndIsRecorded) {
    testsupport::FakeClock fake(at(2024, 3, 5, 23, 59, 59, 990));
    EXPECT_EQ(&platform::clock(), &fake);
    platform::clock().pause(25);
    const LocalTime t = platform::clock().now();
    EXPECT_EQ(t.day, 6);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.millisecond, 15);
    EXPECT_EQ(fake.pauses, std::vector<std::uint32_t>{25});
}

TEST(SystemClockTest, IsInForceWithoutAFake) {
    const LocalTime t = platform::clock().now();
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(platform::timeNow(), 0.0);
    EXPECT_LT(platform::timeNow(), 1.0);
}

// Local time and UT from one reading differ by the zone's offset, here 5:30 all year round.
TEST(SystemClockTest, ReadsLocalTimeAndUtOfOneInstant) {
    platform::ClockReading reading;
    {
        const testsupport::ScopedVariable zone("TZ", "Asia/Kolkata");
        ::tzset();
        reading = platform::clock().reading();
    }
    ::tzset();
    const double difference = platform::dateValue(reading.local) - platform::dateValue(reading.utc);
    EXPECT_NEAR(difference * 24 * 60, 330, 1e-6);
    EXPECT_EQ(reading.local.millisecond, reading.utc.millisecond);
}

TEST(FakeClockTest, UtIsTheLocalTimeLessTheOffsetSet) {
    testsupport::FakeClock fake(at(2026, 12, 21, 1, 30, 0, 120));
    fake.setUtcOffset(180);
    const platform::ClockReading reading = platform::clock().reading();
    EXPECT_EQ(reading.local.day, 21);
    EXPECT_EQ(reading.utc.day, 20);
    EXPECT_EQ(reading.utc.hour, 22);
    EXPECT_EQ(reading.utc.millisecond, 120);
}

} // namespace
