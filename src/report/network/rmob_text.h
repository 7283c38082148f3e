// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/hour_grid.h"
#include "report/station/station.h"

#include <string>

namespace report {

// The monthly file of hourly counts: the header "oct| 00h| … | 23h|", 31 day rows " DD|" of
// 24 cells (the count right-aligned in 4 characters, " ???" when not observed), each followed
// by "|", then the trailer lines "[Observer]…" to "[E]…", "-" for what is not known; the
// latitude's degrees in three digits like the longitude's, as the network's other writers have
// them; the city the place name unless the equipment names one. LF line ends.
std::string rmobText(const HourGrid& grid, const Observatory& observatory,
                     const Equipment& equipment);

// An angle as whole degrees in `degreeDigits` digits, "d", minutes and seconds in two digits
// each, a blank and the hemisphere: 37.6175 gives "037d3703 E" with 3 digits, 'E' and 'W'.
// Rounded to the nearest second.
std::string angleText(double degrees, int degreeDigits, char positive, char negative);

} // namespace report
