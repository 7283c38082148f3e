// SPDX-License-Identifier: MIT
// Writes a generated month of journals and detections files into the current folder, for the X
// session tests of the activity and month windows:
//   meteor_month YEAR MONTH DAY
// The 45 days up to and including that UT date, with the Quadrantids of the year added at the
// peak the shower table gives them; the last two days reviewed.

#include "sky/astronomy.h"
#include "sky/shower_table.h"
#include "support/meteor_month.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: meteor_month YEAR MONTH DAY\n", stderr);
        return 2;
    }
    const int year = std::stoi(argv[1]);
    const platform::UtInstant last =
        platform::utInstant({.year = year, .month = std::stoi(argv[2]), .day = std::stoi(argv[3])});
    testsupport::MeteorMonth month;
    month.days = 45;
    month.firstDay = last - (month.days - 1) * 24 * platform::secondsPerHour;
    month.reviewedDays = 2;
    month.peak = sky::peakInstant(*sky::findShower(sky::builtinShowers(), "QUA"), year);
    testsupport::writeMeteorMonth("", month);
    return 0;
}
