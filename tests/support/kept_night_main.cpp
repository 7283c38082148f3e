// SPDX-License-Identifier: MIT
// Writes a night of the review's tests into a folder (see support/kept_night.h), for the X
// session test of the events window:
//   kept_night FOLDER YYYY-MM-DD ECHOES

#include "support/kept_night.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    int year = 0, month = 0, day = 0;
    if (argc != 4 || std::sscanf(argv[2], "%d-%d-%d", &year, &month, &day) != 3) {
        std::fputs("usage: kept_night FOLDER YYYY-MM-DD ECHOES\n", stderr);
        return 2;
    }
    platform::LocalTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    testsupport::writeKeptNight(argv[1], date, std::stoi(argv[3]));
    return 0;
}
