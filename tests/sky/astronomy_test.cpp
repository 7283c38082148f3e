// SPDX-License-Identifier: MIT
#include "platform/ut_time.h"
#include "sky/activity.h"
#include "sky/astronomy.h"
#include "sky/shower_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace sky {
namespace {

// Debian's own interpreter, which python3-ephem serves; a python3 earlier on the PATH may lack it.
constexpr const char* python = "/usr/bin/python3";

// The rows the reference script prints, computed by PyEphem at test time.
std::vector<std::string> referenceRows() {
    const std::string command = std::string(python) + " " + EPHEM_REFERENCE;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::vector<std::string> rows;
    std::string row;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            rows.push_back(row);
            row.clear();
        } else {
            row += static_cast<char>(c);
        }
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << command << " failed (is python3-ephem installed?)";
    return rows;
}

std::vector<double> numbersAfter(const std::string& row, const std::string& kind) {
    std::vector<double> numbers;
    if (row.rfind(kind + ",", 0) != 0) {
        return numbers;
    }
    std::istringstream in(row.substr(kind.size() + 1));
    std::string field;
    while (std::getline(in, field, ',')) {
        numbers.push_back(std::stod(field));
    }
    return numbers;
}

double angleBetween(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

class AgainstPyEphem : public testing::Test {
protected:
    static void SetUpTestSuite() { rows_ = new std::vector<std::string>(referenceRows()); }
    static void TearDownTestSuite() { delete rows_; }
    static std::vector<std::string>* rows_;
};
std::vector<std::string>* AgainstPyEphem::rows_ = nullptr;

TEST_F(AgainstPyEphem, SolarLongitudeWithinAHundredthOfADegreeOver2000To2050) {
    double worst = 0;
    std::string worstRow;
    int compared = 0;
    for (const std::string& row : *rows_) {
        const std::vector<double> n = numbersAfter(row, "sun");
        if (n.size() != 2) {
            continue;
        }
        const double off =
            angleBetween(solarLongitude(static_cast<platform::UtInstant>(n[0])), n[1]);
        if (off > worst) {
            worst = off;
            worstRow = row;
        }
        ++compared;
    }
    EXPECT_GE(compared, 400);
    EXPECT_LT(worst, 0.01) << "worst: " << worstRow << ", ours "
                           << solarLongitude(static_cast<platform::UtInstant>(
                                  numbersAfter(worstRow, "sun").at(0)));
    std::printf("solar longitude: %d instants, largest difference %.5f°\n", compared, worst);
}

TEST_F(AgainstPyEphem, ElevationWithinATenthOfADegreeAtThreeStations) {
    double worst = 0;
    std::string worstRow;
    int compared = 0;
    for (const std::string& row : *rows_) {
        const std::vector<double> n = numbersAfter(row, "elevation");
        if (n.size() != 6) {
            continue;
        }
        const Station station{.latitude = n[1], .longitude = n[2]};
        const SkyPlace place{.rightAscension = n[3], .declination = n[4]};
        const double ours = StationSky(station, n[0]).elevation(place);
        // The same from the sky of a day before, its Earth's rotation brought on.
        const double later = StationSky(station, n[0] - 86400).later(n[0]).elevation(place);
        const double off = std::fmax(std::fabs(ours - n[5]), std::fabs(later - n[5]));
        if (off > worst) {
            worst = off;
            worstRow = row;
        }
        ++compared;
    }
    EXPECT_EQ(compared, 3 * 20 * 6);
    EXPECT_LT(worst, 0.1) << "worst: " << worstRow;
    std::printf("elevation: %d cases, largest difference %.5f°\n", compared, worst);
}

platform::UtInstant at(int year, int month, int day, int hour, int minute) {
    return platform::utInstant({year, month, day, hour, minute, 0, 0});
}

std::string utText(platform::UtInstant t) {
    const platform::LocalTime f = platform::utFields(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour,
                  f.minute);
    return text;
}

// The peaks of 2027: the instants the Sun reaches the calendar's peak longitudes (283.15°,
// 140.0°, 262.2°), to half an hour.
TEST(Peaks, The2027PeaksOfTheCalendar) {
    struct Case {
        const char* code;
        platform::UtInstant calendar;
        int precisionMinutes;
    };
    for (const Case& c :
         {Case{"QUA", at(2027, 1, 4, 3, 30), 30}, Case{"PER", at(2027, 8, 13, 8, 0), 30},
          Case{"GEM", at(2027, 12, 14, 20, 0), 30}}) {
        const Shower* shower = findShower(builtinShowers(), c.code);
        ASSERT_NE(shower, nullptr) << c.code;
        const platform::UtInstant peak = peakInstant(*shower, 2027);
        EXPECT_LE(std::llabs(peak - c.calendar), c.precisionMinutes * 60)
            << c.code << ": ours " << utText(peak) << ", the calendar's " << utText(c.calendar);
    }
}

TEST(Peaks, TheInstantOfASolarLongitudeIsFoundToTheSecond) {
    for (const double longitude : {0.0, 90.0, 140.0, 262.2, 283.15, 359.99}) {
        const platform::UtInstant t = instantOfSolarLongitude(longitude, at(2030, 6, 1, 0, 0));
        // The Sun moves 0.01° in about a quarter of an hour: a second is 1.2e-5°.
        EXPECT_LT(angleBetween(solarLongitude(t), longitude), 2e-5) << longitude;
        EXPECT_LE(std::llabs(t - at(2030, 6, 1, 0, 0)), 184 * 86400) << longitude;
    }
}

TEST(Radiant, DriftsFromItsPlaceAtThePeak) {
    const Shower& perseids = *findShower(builtinShowers(), "PER");
    const SkyPlace atPeak = radiantAt(perseids, 140.0);
    EXPECT_DOUBLE_EQ(atPeak.rightAscension, 48);
    EXPECT_DOUBLE_EQ(atPeak.declination, 58);
    const SkyPlace before = radiantAt(perseids, 130.0);
    EXPECT_NEAR(before.rightAscension, 48 - 10 * perseids.driftRightAscension, 1e-9);
    EXPECT_NEAR(before.declination, 58 - 10 * perseids.driftDeclination, 1e-9);
    // The Quadrantids' drift across 0° of right ascension and of solar longitude.
    Shower crossing = perseids;
    crossing.peakLongitude = 359;
    crossing.rightAscension = 359;
    crossing.driftRightAscension = 1;
    EXPECT_NEAR(radiantAt(crossing, 2).rightAscension, 2, 1e-9);
}

TEST(Activity, TheShowersOfADayWithTheirPeaks) {
    const std::vector<ActiveShower> active =
        activeShowers(builtinShowers(), at(2027, 1, 4, 0, 0), at(2027, 1, 5, 0, 0));
    std::vector<std::string> codes;
    for (const ActiveShower& a : active) {
        codes.push_back(a.shower.code);
        if (a.shower.code == "QUA") {
            EXPECT_TRUE(a.peakWithin);
            EXPECT_EQ(utText(a.peak).substr(0, 13), "2027-01-04 03");
        } else {
            EXPECT_FALSE(a.peakWithin) << a.shower.code;
        }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"QUA", "COM"}));
    // A stretch inside a long activity, and one that holds a short activity whole.
    const Shower& october = *findShower(builtinShowers(), "OCT");
    const std::vector<ActiveShower> month =
        activeShowers({october}, at(2027, 10, 1, 0, 0), at(2027, 11, 1, 0, 0));
    ASSERT_EQ(month.size(), 1u);
    EXPECT_TRUE(month[0].peakWithin);
    EXPECT_TRUE(activeShowers({october}, at(2027, 11, 1, 0, 0), at(2027, 11, 2, 0, 0)).empty());
}

} // namespace
} // namespace sky
