// SPDX-License-Identifier: MIT
#include "detect/detections_file.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"
#include "support/c_locale.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>

using testsupport::at;
using testsupport::readBytes;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

platform::LocaleValues twentyFourHour() {
    platform::LocaleValues locale;
    locale.twelveHour = false;
    locale.leadingZeroHour = true;
    return locale;
}

TEST(DetectionsFile, NamesCarryNoLeadingZeros) {
    EXPECT_EQ(platform::detectionsFileName(at(2024, 3, 5, 0, 0)), "Detections2024_3_5.csv");
    EXPECT_EQ(platform::detectionsFileName(at(2026, 12, 31, 23, 59)), "Detections2026_12_31.csv");
}

TEST(DetectionsFile, UtTextHasMillisecondsAndZ) {
    EXPECT_EQ(detect::utcText(msOf(at(2026, 10, 10, 21, 3, 4, 123))), "2026-10-10T21:03:04.123Z");
    EXPECT_EQ(detect::utcText(-1), "1969-12-31T23:59:59.999Z");
}

TEST(DetectionsFile, RowsGoToTheFileOfTheirLocalDateWithOneHeader) {
    const testsupport::TempDir dir;
    const platform::LocalZone zone("Europe/Berlin");
    const detect::DetectionsFile file(dir.path().string(), zone, twentyFourHour());
    // 22:59:58.5 UT is 23:59:58 in Berlin on the 10th; a second and a half on, the 11th.
    const std::int64_t origin = msOf(at(2026, 10, 10, 21, 59, 58, 500));
    const std::string first = file.write(origin, detect::Detection{0, 0.25, 1003.44, 12.26});
    const std::string second = file.write(origin, detect::Detection{1.6, 2, 998, 30});
    const std::string third = file.write(origin, detect::Gap{1.75, 0.5});
    EXPECT_EQ(first, (dir / "Detections2026_10_10.csv").string());
    EXPECT_EQ(second, (dir / "Detections2026_10_11.csv").string());
    EXPECT_EQ(third, second);
    EXPECT_EQ(readBytes(dir / "Detections2026_10_10.csv"),
              "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"
              "2026-10-10T21:59:58.500Z,23:59:58,0.250,1003.4,12.3,,\r\n");
    EXPECT_EQ(readBytes(dir / "Detections2026_10_11.csv"),
              "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"
              "2026-10-10T22:00:00.100Z,00:00:00,2.000,998.0,30.0,,\r\n"
              "2026-10-10T22:00:00.250Z,00:00:00,0.500,gap,,,\r\n");
}

TEST(DetectionsFile, LocalTimeInTheLocalesForm) {
    const testsupport::TempCurrentDir dir;
    const platform::LocalZone zone("UTC");
    const detect::DetectionsFile file("", zone, platform::LocaleValues{});
    file.write(msOf(at(2026, 1, 2, 21, 5, 7)), detect::Detection{0, 1, 1000, 10});
    EXPECT_EQ(readBytes(dir / "Detections2026_1_2.csv"),
              "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"
              "2026-01-02T21:05:07.000Z,9:05:07 pm,1.000,1000.0,10.0,,\r\n");
}

// The live count writes from the program, where Qt has set the C library's locale from the
// environment: a Russian one would make printf write "0,250" and split the row's fields.
TEST(DetectionsFile, NumbersTakeAPointUnderTheLocaleQtSets) {
    const testsupport::EnvironmentCLocale russian("ru_RU.UTF-8");
    ASSERT_TRUE(russian.inForce())
        << "the locale ru_RU.UTF-8 is missing (scripts/test.sh makes it)";
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the C library's printf under ru_RU.UTF-8";
    const testsupport::TempDir dir;
    const platform::LocalZone zone("UTC");
    const detect::DetectionsFile file(dir.path().string(), zone, twentyFourHour());
    const std::int64_t origin = msOf(at(2026, 10, 10, 23, 29, 10));
    file.write(origin, detect::Detection{0, 0.336, 925.04, 9.84});
    file.write(origin, detect::Gap{2, 12.5});
    file.write(origin, detect::Detection{3, 0.2, 143050120.46, 15.04, 120.46, -850.25});
    EXPECT_EQ(readBytes(dir / "Detections2026_10_10.csv"),
              "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"
              "2026-10-10T23:29:10.000Z,23:29:10,0.336,925.0,9.8,,\r\n"
              "2026-10-10T23:29:12.000Z,23:29:12,12.500,gap,,,\r\n"
              "2026-10-10T23:29:13.000Z,23:29:13,0.200,143050120.5,15.0,120.5,-850.2\r\n");
}

} // namespace
