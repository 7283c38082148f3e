// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/hour_grid.h"
#include "report/counting/month_request.h"
#include "report/station/station.h"
#include "sky/activity.h"
#include "sky/background.h"
#include "sky/shower.h"

#include <optional>
#include <string>
#include <vector>

namespace report {

// An observed UT hour against the sky: its count, the station's background of that hour, the
// showers active in it, and the elevation of each of its day's showers' radiants at the
// station in the middle of the hour.
struct ShowerHour {
    int hour = 0;
    int count = 0;
    std::optional<double> background;
    std::vector<std::string> active; // the codes of the showers active in the hour
    std::vector<double> elevations;  // one for each shower of the day, in its order
};

// An observed day of the month: the showers active on it, each with its peak nearest the day,
// and its observed hours.
struct ShowerDay {
    int day = 1;
    std::vector<sky::ActiveShower> showers;
    std::vector<ShowerHour> hours;
};

struct MonthShowers {
    Month month;
    std::vector<ShowerDay> days;
};

// The observed hours of the grid with their counts.
std::vector<sky::HourCount> observedHours(const HourGrid& grid);

// The month's observed days and hours against the table's showers at the station, the
// background from the grid's hours and those observed before the month (`before`).
MonthShowers monthShowers(const HourGrid& grid, const std::vector<sky::HourCount>& before,
                          const sky::ShowerTable& table, const Observatory& observatory);

// The same for a counted month of the request: the table is the built-in one with the
// observer's showers.csv over it, the background reaches into the month before, counted as
// the request counts. A month before with nothing to read adds nothing; one that cannot be
// read adds a note, and the background does without it. Throws ReportError naming the file and
// the line of a bad row of showers.csv.
MonthShowers readMonthShowers(const MonthRequest& request, const HourGrid& grid,
                              const Observatory& observatory, std::vector<std::string>& notes);

// The showers of each observed day with their peaks, then each observed hour: its count, its
// background, the ratio of the two, and the radiants' elevations; for standard output.
std::string showersText(const MonthShowers& showers);

// The background as the CSV and the text write it: "7", "7.5"; empty for none.
std::string backgroundText(const std::optional<double>& background);

} // namespace report
