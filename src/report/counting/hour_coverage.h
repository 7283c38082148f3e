#pragma once

#include "report/reading/listening.h"
#include "report/ut_time.h"

#include <vector>

namespace report {

// The UT hours that the stretches, taken together (an overlap counts once), cover for at least
// that many minutes: the instants at which they begin, in time order.
std::vector<UtInstant> hoursCovered(std::vector<UtSpan> spans, int minutes);

} // namespace report
