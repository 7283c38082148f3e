// SPDX-License-Identifier: MIT
#include "platform/time_zone.h"

#include "platform/errors.h"
#include "support/environment.h"
#include "support/fake_clock.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using platform::LocalKind;
using platform::LocalZone;
using platform::utInstant;
using testsupport::at;

namespace {

struct ZoneCase {
    const char* what;
    const char* zone;
    platform::LocalTime local;
    LocalKind kind;
    platform::LocalTime ut; // the instant taken; for a skipped time, what the old offset gives
    int offsetSeconds;
};

class LocalZoneTest : public testing::TestWithParam<ZoneCase> {};

TEST_P(LocalZoneTest, ConvertsLocalTimeToUt) {
    const ZoneCase& c = GetParam();
    const LocalZone zone(c.zone);
    const platform::UtConversion ut = zone.toUt(c.local);
    EXPECT_EQ(ut.kind, c.kind) << c.what;
    EXPECT_EQ(ut.instant, utInstant(c.ut)) << c.what;
    EXPECT_EQ(ut.offsetSeconds, c.offsetSeconds) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalZoneTest,
    testing::Values(
        ZoneCase{"winter", "Europe/Berlin", at(2026, 12, 13, 21, 0), LocalKind::single,
                 at(2026, 12, 13, 20, 0), 3600},
        ZoneCase{"summer", "Europe/Berlin", at(2026, 7, 1, 0, 30), LocalKind::single,
                 at(2026, 6, 30, 22, 30), 7200},
        ZoneCase{"repeated autumn hour, first occurrence", "Europe/Berlin", at(2026, 10, 25, 2, 30),
                 LocalKind::repeated, at(2026, 10, 25, 0, 30), 7200},
        ZoneCase{"last second before the repeat", "Europe/Berlin", at(2026, 10, 25, 1, 59, 59),
                 LocalKind::single, at(2026, 10, 24, 23, 59, 59), 7200},
        ZoneCase{"after the repeated hour", "Europe/Berlin", at(2026, 10, 25, 3, 0),
                 LocalKind::single, at(2026, 10, 25, 2, 0), 3600},
        ZoneCase{"skipped spring hour", "Europe/Berlin", at(2026, 3, 29, 2, 30), LocalKind::skipped,
                 at(2026, 3, 29, 1, 30), 3600},
        ZoneCase{"first second after the skip", "Europe/Berlin", at(2026, 3, 29, 3, 0),
                 LocalKind::single, at(2026, 3, 29, 1, 0), 7200},
        ZoneCase{"UT itself", "UTC", at(2026, 10, 25, 2, 30), LocalKind::single,
                 at(2026, 10, 25, 2, 30), 0},
        ZoneCase{"west of Greenwich, repeated hour", "America/New_York", at(2026, 11, 1, 1, 30),
                 LocalKind::repeated, at(2026, 11, 1, 5, 30), -14400},
        ZoneCase{"half-hour offset", "Australia/Adelaide", at(2026, 12, 1, 12, 0),
                 LocalKind::single, at(2026, 12, 1, 1, 30), 37800}));

struct ZoneDayCase {
    const char* zone;
    platform::LocalTime date;
};

void PrintTo(const ZoneDayCase& c, std::ostream* os) {
    *os << c.zone << " " << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

class ZoneDayTest : public testing::TestWithParam<ZoneDayCase> {};

// The date's one lookup gives what the full rule gives for every second of it: changes of an
// hour and of half an hour, at night, at midnight and at the end of the date, and dates
// without a change next to them.
TEST_P(ZoneDayTest, GivesWhatTheZoneGivesForEverySecond) {
    const ZoneDayCase& c = GetParam();
    const LocalZone zone(c.zone);
    const platform::ZoneDay day(zone, c.date);
    for (int second = 0; second < 86400; ++second) {
        platform::LocalTime local = c.date;
        local.hour = second / 3600;
        local.minute = second / 60 % 60;
        local.second = second % 60;
        const platform::UtConversion expected = zone.toUt(local);
        const platform::UtConversion got = day.toUt(second);
        ASSERT_EQ(got.kind, expected.kind) << second;
        ASSERT_EQ(got.instant, expected.instant) << second;
        ASSERT_EQ(got.offsetSeconds, expected.offsetSeconds) << second;
        if (expected.kind == LocalKind::repeated) {
            ASSERT_EQ(got.secondInstant, expected.secondInstant) << second;
            ASSERT_EQ(got.secondOffset, expected.secondOffset) << second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, ZoneDayTest,
                         testing::Values(ZoneDayCase{"Europe/Berlin", at(2026, 10, 25, 0, 0)},
                                         ZoneDayCase{"Europe/Berlin", at(2026, 10, 24, 0, 0)},
                                         ZoneDayCase{"Europe/Berlin", at(2026, 3, 29, 0, 0)},
                                         ZoneDayCase{"Europe/Berlin", at(2026, 7, 1, 0, 0)},
                                         ZoneDayCase{"Australia/Lord_Howe", at(2026, 4, 5, 0, 0)},
                                         ZoneDayCase{"Australia/Lord_Howe", at(2026, 10, 4, 0, 0)},
                                         ZoneDayCase{"America/Havana", at(2026, 3, 8, 0, 0)},
                                         ZoneDayCase{"America/Havana", at(2026, 11, 1, 0, 0)},
                                         ZoneDayCase{"America/Santiago", at(2026, 4, 4, 0, 0)},
                                         ZoneDayCase{"America/Santiago", at(2026, 9, 6, 0, 0)},
                                         ZoneDayCase{"America/St_Johns", at(2026, 11, 1, 0, 0)},
                                         ZoneDayCase{"Europe/Moscow", at(2026, 12, 4, 0, 0)}));

TEST(LocalZone, RefusesNamesThatAreNoZone) {
    for (const char* name : {"Mars/Olympus", "Europe", "../zoneinfo/UTC", "/etc/passwd"}) {
        try {
            const LocalZone zone(name);
            ADD_FAILURE() << name << " was taken for a zone";
        } catch (const platform::ZoneError& e) {
            EXPECT_EQ(e.what(), "unknown time zone \"" + std::string(name) + "\"") << name;
        }
    }
}

struct LocalCase {
    const char* what;
    const char* zone;
    platform::LocalTime ut;
    platform::LocalTime local;
};

class ToLocalTest : public testing::TestWithParam<LocalCase> {};

TEST_P(ToLocalTest, GivesTheLocalFieldsOfAnInstant) {
    const LocalCase& c = GetParam();
    const LocalZone zone(c.zone);
    const platform::LocalTime local = zone.toLocal(utInstant(c.ut));
    const auto fields = [](const platform::LocalTime& t) {
        return std::vector{t.year, t.month, t.day, t.hour, t.minute, t.second};
    };
    EXPECT_EQ(fields(local), fields(c.local)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ToLocalTest,
    testing::Values(
        LocalCase{"winter", "Europe/Berlin", at(2026, 12, 13, 23, 30), at(2026, 12, 14, 0, 30)},
        LocalCase{"summer", "Europe/Berlin", at(2026, 6, 30, 22, 30), at(2026, 7, 1, 0, 30)},
        LocalCase{"repeated hour, first time", "Europe/Berlin", at(2026, 10, 25, 0, 30),
                  at(2026, 10, 25, 2, 30)},
        LocalCase{"repeated hour, second time", "Europe/Berlin", at(2026, 10, 25, 1, 30),
                  at(2026, 10, 25, 2, 30)},
        LocalCase{"west of Greenwich, the day before", "America/New_York", at(2027, 1, 1, 3, 0, 59),
                  at(2026, 12, 31, 22, 0, 59)},
        LocalCase{"half-hour offset", "Australia/Adelaide", at(2026, 12, 1, 1, 30),
                  at(2026, 12, 1, 12, 0)}));

TEST(LocalZone, PutsTheProcessZoneBack) {
    const testsupport::ScopedVariable tokyo("TZ", "Asia/Tokyo");
    {
        const LocalZone zone("Europe/Berlin");
        EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");
    }
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
    ::unsetenv("TZ");
    { const LocalZone zone("Europe/Berlin"); }
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}

} // namespace
