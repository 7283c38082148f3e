#include "report/time_zone.h"

#include "report/report_errors.h"
#include "support/fake_clock.h"

#include <cstdlib>
#include <gtest/gtest.h>

using report::LocalKind;
using report::LocalZone;
using report::utInstant;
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
    const report::UtConversion ut = zone.toUt(c.local);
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

TEST(LocalZone, RefusesNamesThatAreNoZone) {
    for (const char* name : {"Mars/Olympus", "Europe", "../zoneinfo/UTC", "/etc/passwd"}) {
        try {
            const LocalZone zone(name);
            ADD_FAILURE() << name << " was taken for a zone";
        } catch (const report::OptionError& e) {
            EXPECT_EQ(e.what(), "unknown time zone \"" + std::string(name) + "\"") << name;
        }
    }
}

TEST(LocalZone, PutsTheProcessZoneBack) {
    ::setenv("TZ", "Asia/Tokyo", 1);
    {
        const LocalZone zone("Europe/Berlin");
        EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");
    }
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
    ::unsetenv("TZ");
    { const LocalZone zone("Europe/Berlin"); }
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}

TEST(OffsetText, WritesHoursAndMinutes) {
    EXPECT_EQ(report::offsetText(0), "UT");
    EXPECT_EQ(report::offsetText(7200), "UT+2");
    EXPECT_EQ(report::offsetText(-14400), "UT-4");
    EXPECT_EQ(report::offsetText(37800), "UT+10:30");
    EXPECT_EQ(report::offsetText(-12600), "UT-3:30");
    EXPECT_EQ(report::offsetText(20700), "UT+5:45");
}

} // namespace
