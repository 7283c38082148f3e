// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"

#include <string>

namespace testsupport {

// Days of a station listening round the clock, as its journals and detections files hold them:
// sporadic echoes at a rate that goes with the hour of the day (most towards 6 h UT, dawn near
// the prime meridian and east of it), a shower's echoes added about its peak, a day missed now
// and then; a row of the program's every minute. The same each run for the same seed. Names by the
// UT date: the readers must take local time for UT.
struct MeteorMonth {
    platform::UtInstant firstDay = 0; // UT midnight of the first day
    int days = 0;
    platform::UtInstant peak = 0; // the shower's peak
    double peakRate = 150;        // the shower's echoes an hour at its peak…
    double peakHours = 6;         // … falling to half of it this many hours away
    double sporadicMean = 100;    // the sporadic rate's mean over the day
    double missedDays = 0.1;      // the share of the days not listened to
    unsigned seed = 34;
    // The last days reviewed: each hand echo marked, nine in ten «эхо», the rest «не эхо».
    int reviewedDays = 0;

    // The sporadic echoes an hour the generator draws from at that UT hour of the day.
    double sporadicRate(int utHour) const;
    // The shower's echoes an hour at the instant.
    double showerRate(platform::UtInstant instant) const;
    // Whether the day of the instant was listened to: always within a day of the peak.
    bool listened(platform::UtInstant instant) const;
};

// Writes the journals (the hand's echoes) and the detections files (nine in ten of the same
// echoes a moment later, and a couple of false ones an hour) into the folder, and the review
// files of the days reviewed.
void writeMeteorMonth(const std::string& folder, const MeteorMonth& month);

} // namespace testsupport
