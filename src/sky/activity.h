// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "sky/shower.h"

#include <vector>

namespace sky {

// A shower active in a stretch of time, and the instant of its peak nearest to it.
struct ActiveShower {
    Shower shower;
    platform::UtInstant peak = 0;
    // Whether the peak falls in the stretch.
    bool peakWithin = false;
};

// The showers of the table active at some instant of [from, to), in the table's order.
std::vector<ActiveShower> activeShowers(const ShowerTable& table, platform::UtInstant from,
                                        platform::UtInstant to);

} // namespace sky
