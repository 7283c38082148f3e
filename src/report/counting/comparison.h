#pragma once

#include "report/counting/hour_grid.h"
#include "report/ut_time.h"

#include <string>
#include <vector>

namespace report {

// A stretch whose audio never reached the detector.
struct DetectorGap {
    UtInstant from = 0;
    double seconds = 0;
};

// The observer's echoes beside the detector's, one line for each observed hour of the grids
// (both marked alike), then their totals; an hour of which the detector missed some audio says
// how much.
std::string comparisonText(const HourGrid& observer, const HourGrid& detector,
                           const std::vector<DetectorGap>& gaps);

} // namespace report
