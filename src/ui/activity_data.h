// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The stretch of hours the activity window shows.
enum class ActivityRange {
    night, // from noon to noon of the station's mean solar time, the night of the date in the
           // middle
    week,  // the seven UT days up to the end of the date
    month, // the UT month of the date
};

// The first and the number of UT hours of the range that holds the date (its UT midnight), the
// night's noon found from the station's longitude (east positive).
struct HourSpan {
    platform::UtInstant from = 0;
    int hours = 0;

    platform::UtInstant hourStart(int index) const {
        return from + index * platform::secondsPerHour;
    }
    // The index of the hour that holds the instant; empty outside.
    std::optional<int> indexOf(platform::UtInstant instant) const;
};
HourSpan spanOf(ActivityRange range, platform::UtInstant dayStart, double longitude);

// A shower active in the span, as the plot draws it.
struct ShowerCurve {
    std::string code;              // the IAU code, "QUA"
    std::string name;              // the Russian name, "Квадрантиды"
    std::vector<double> elevation; // the radiant's elevation at the station in the middle of
                                   // each hour, degrees
    platform::UtInstant peak = 0;  // its peak this year
};

// Counts per UT hour of the span; empty for an hour not observed (or, for the detector's, when
// no detections file covers it).
using HourCounts = std::vector<std::optional<int>>;

// What the activity plot shows of a span.
struct ActivityData {
    HourSpan span;
    HourCounts hand;    // the journal's echoes (or the registrations of days without one)
    HourCounts machine; // the detector's echoes, from the detections files
    bool machineRead = false;
    // The echoes of either count marked «эхо» in the review files, once each; empty for the
    // hours of a local date without a review file.
    HourCounts reviewed;
    bool reviewedRead = false;
    // The station's sporadic background of each hour; empty where the preceding days give none.
    std::vector<std::optional<double>> background;
    std::vector<ShowerCurve> showers;
};

// Reads the logs, journals and detections files of the folder for the span and the days before
// it that the background needs, and the showers of the span at the station.
ActivityData readActivity(const HourSpan& span, double latitude, double longitude,
                          platform::UtInstant now, const std::string& folder = ".");

} // namespace ui
