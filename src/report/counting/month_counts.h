// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "report/counting/hour_grid.h"

#include <array>
#include <string>
#include <vector>

namespace report {

enum class CountMode {
    echoes,        // the journal's echoes; without a journal, registrations at most one second
                   // apart count once
    registrations, // every registration counts
    detections,    // the detector's echoes, from the detections files
    reviewed,      // the echoes of either count marked «эхо» in the review files, once each
};

// "echoes", "registrations", "detections", "reviewed".
const char* countName(CountMode mode);

// What the month's hours count.
enum class Tallied {
    registrations,
    echoes,      // the observer's
    detections,  // the detector's
    reviewed,    // marked «эхо»
    missed,      // real echoes the detector did not find
    falseEchoes, // the detector's echoes that were none
    kinds
};

// What a count mode counts.
Tallied talliedBy(CountMode mode);

// An interval of UT, from its start up to (not including) its end.
struct UtInterval {
    platform::UtInstant from = 0;
    platform::UtInstant to = 0;
};

// What the month's hours count: every registration, and every echo of each kind, in the UT hour
// it falls in.
class MonthTally {
public:
    explicit MonthTally(const Month& month);

    // The count of the hour that holds the instant, to add registrations to; null outside the
    // month, where nothing counts.
    int* registrationsOf(platform::UtInstant t) { return slot(Tallied::registrations, t); }
    void add(Tallied what, platform::UtInstant t) {
        if (int* count = slot(what, t)) {
            ++*count;
        }
    }

    // The hours with the counts of one kind, none observed yet.
    HourGrid grid(Tallied what) const;
    std::size_t inMonth(Tallied what) const;

private:
    using Counts = std::array<int, HourGrid::rows * HourGrid::hours>;

    int* slot(Tallied what, platform::UtInstant t) {
        const platform::UtInstant since = t - start_;
        return since >= 0 && since < length_ ? &counts_[static_cast<std::size_t>(what)]
                                                       [static_cast<std::size_t>(since / 3600)]
                                             : nullptr;
    }

    Month month_;
    platform::UtInstant start_;
    platform::UtInstant length_;
    std::array<Counts, static_cast<std::size_t>(Tallied::kinds)> counts_{};
};

// Where the observed hours come from, in the order an hour takes its source.
struct ObservedTime {
    std::vector<platform::UtInstant> journalHours; // the starts of the hours the journal covers
    std::vector<UtInterval> inferred;              // stretches of registrations without a journal
    std::vector<UtInterval> given;                 // intervals given on the command line
};

struct MonthCounts {
    HourGrid grid;
    std::size_t registrations = 0; // those in the month
    std::size_t echoes = 0;        // those that begin in the month
    std::size_t detections = 0;    // the detector's echoes that begin in the month
    std::size_t reviewed = 0;      // the echoes marked «эхо» that begin in the month
};

// Counts the echoes or the registrations per UT hour of the month and marks the hours observed
// as the observed time says, none that is still to come after `now`.
MonthCounts countMonth(const MonthTally& tally, CountMode mode, const ObservedTime& observed,
                       platform::UtInstant now);
// The hours of one kind, marked observed as the observed time says.
HourGrid observedGrid(const MonthTally& tally, Tallied what, const ObservedTime& observed,
                      platform::UtInstant now);

} // namespace report
