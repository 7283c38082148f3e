// SPDX-License-Identifier: MIT
#include "report/counting/month_counts.h"

namespace report {
const char* countName(CountMode mode) {
    switch (mode) {
    case CountMode::echoes:
        return "echoes";
    case CountMode::registrations:
        return "registrations";
    case CountMode::detections:
        return "detections";
    case CountMode::reviewed:
        return "reviewed";
    }
    return "";
}

Tallied talliedBy(CountMode mode) {
    switch (mode) {
    case CountMode::echoes:
        return Tallied::echoes;
    case CountMode::registrations:
        return Tallied::registrations;
    case CountMode::detections:
        return Tallied::detections;
    case CountMode::reviewed:
        return Tallied::reviewed;
    }
    return Tallied::echoes;
}

MonthTally::MonthTally(const Month& month)
    : month_(month), start_(platform::utInstant({month.year, month.month, 1})),
      length_(platform::UtInstant{daysIn(month)} * 24 * platform::secondsPerHour) {}

HourGrid MonthTally::grid(Tallied what) const {
    HourGrid grid(month_);
    const Counts& counts = counts_[static_cast<std::size_t>(what)];
    for (std::size_t i = 0; i < counts.size(); ++i) {
        grid.count(start_ + static_cast<platform::UtInstant>(i) * platform::secondsPerHour,
                   counts[i]);
    }
    return grid;
}

std::size_t MonthTally::inMonth(Tallied what) const {
    std::size_t total = 0;
    for (const int n : counts_[static_cast<std::size_t>(what)]) {
        total += static_cast<std::size_t>(n);
    }
    return total;
}

HourGrid observedGrid(const MonthTally& tally, Tallied what, const ObservedTime& observed,
                      platform::UtInstant now) {
    HourGrid grid = tally.grid(what);
    for (const platform::UtInstant hour : observed.journalHours) {
        grid.markObserved(hour, hour + platform::secondsPerHour - 1, HourSource::journal);
    }
    // An interval's end is not in it.
    for (const UtInterval& stretch : observed.inferred) {
        grid.markObserved(stretch.from, stretch.to - 1, HourSource::inferred);
    }
    for (const UtInterval& interval : observed.given) {
        grid.markObserved(interval.from, interval.to - 1, HourSource::given);
    }
    grid.forgetAfter(now);
    return grid;
}

MonthCounts countMonth(const MonthTally& tally, CountMode mode, const ObservedTime& observed,
                       platform::UtInstant now) {
    return {observedGrid(tally, talliedBy(mode), observed, now),
            tally.inMonth(Tallied::registrations), tally.inMonth(Tallied::echoes),
            tally.inMonth(Tallied::detections), tally.inMonth(Tallied::reviewed)};
}

} // namespace report
