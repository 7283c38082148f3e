// SPDX-License-Identifier: MIT
#pragma once

#include "ui/activity_data.h"

#include <string>
#include <vector>

namespace ui {

// What the activity window and the month window take from the sky: the one place they reach the
// shower table, the astronomy and the background rule.

// A shower's peak.
struct ShowerPeak {
    platform::UtInstant peak = 0;
    std::string code;
};

// The showers active in some hour of the span and strong enough to stand out of the background
// whose radiant rises above the station's horizon in it, each with its radiant's elevation at
// the station hour by hour.
std::vector<ShowerCurve> showersOver(const HourSpan& span, double latitude, double longitude);
// The peaks that fall in [from, to), in time order, of the showers strong enough to stand out
// of the background (the same the background leaves out).
std::vector<ShowerPeak> peaksBetween(platform::UtInstant from, platform::UtInstant to);
// The sporadic background of each hour of the span, from the counts of the hours `counted`
// (which begins well before it), the hours near the peaks left out.
std::vector<std::optional<double>> backgroundOver(const HourSpan& span, const HourSpan& counted,
                                                  const HourCounts& counts);

} // namespace ui
