// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "sky/shower.h"

#include <optional>
#include <vector>

namespace sky {

// One observed UT hour and its count.
struct HourCount {
    platform::UtInstant start = 0; // a whole UT hour
    int count = 0;
};

// The days that make a background: the median of as many as this…
inline constexpr int backgroundDays = 14;
// … and no background from fewer than this.
inline constexpr int fewestBackgroundDays = 3;
// An hour within this many degrees of solar longitude (about a day) of the peak of a shower
// that counts (see countsAsPeak) is a shower's hour, not the station's background.
inline constexpr double peakHalfWidth = 1.0;
// The visual showers that count are those of at least this ZHR, or of a variable one; the
// radio showers of a medium or high rate.
inline constexpr int fewestPeakZhr = 10;

bool countsAsPeak(const Shower& shower);
// Whether the hour [start, start + 1 h) comes within peakHalfWidth of the peak of a shower of
// the table that counts.
bool isPeakHour(const ShowerTable& table, platform::UtInstant hourStart);

// The station's sporadic background of each UT hour: the median count of the same UT hour of
// the day over the backgroundDays observed days before the hour's day, the shower peaks'
// hours left out; the mean of the two middle counts when their number is even.
class Background {
public:
    // The observed hours, in any order; an hour given twice counts once, its first count.
    Background(std::vector<HourCount> hours, const ShowerTable& table);

    // The background of the hour that begins at the instant, from the hours before its day;
    // empty when fewer than fewestBackgroundDays such days were observed.
    std::optional<double> of(platform::UtInstant hourStart) const;

private:
    std::vector<HourCount> hours_; // the observed hours outside the peaks, by time
};

} // namespace sky
