#pragma once

#include "report/counting/hour_grid.h"

#include <string>

namespace report {

// The observed UT hours of the month, one row each in time order: the header "date,hour,count",
// then rows such as "2026-10-01,00,5". LF line ends.
std::string csvText(const HourGrid& grid);

} // namespace report
