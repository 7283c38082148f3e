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
    }
    return "";
}

MonthTally::MonthTally(const Month& month)
    : month_(month), start_(platform::utInstant({month.year, month.month, 1})),
      length_(platform::UtInstant{daysIn(month)} * 24 * platform::secondsPerHour) {}

HourGrid MonthTally::grid(CountMode mode) const {
    HourGrid grid(month_);
    const Counts& counts = mode == CountMode::echoes       ? echoes_
                           : mode == CountMode::detections ? detections_
                                                           : registrations_;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        grid.count(start_ + static_cast<platform::UtInstant>(i) * platform::secondsPerHour,
                   counts[i]);
    }
    return grid;
}

std::size_t MonthTally::sum(const Counts& counts) {
    std::size_t total = 0;
    for (const int n : counts) {
        total += static_cast<std::size_t>(n);
    }
    return total;
}

MonthCounts countMonth(const MonthTally& tally, CountMode mode, const ObservedTime& observed,
                       platform::UtInstant now) {
    MonthCounts counts{tally.grid(mode), tally.registrationsInMonth(), tally.echoesInMonth(),
                       tally.detectionsInMonth()};
    for (const platform::UtInstant hour : observed.journalHours) {
        counts.grid.markObserved(hour, hour + platform::secondsPerHour - 1, HourSource::journal);
    }
    // An interval's end is not in it.
    for (const UtInterval& stretch : observed.inferred) {
        counts.grid.markObserved(stretch.from, stretch.to - 1, HourSource::inferred);
    }
    for (const UtInterval& interval : observed.given) {
        counts.grid.markObserved(interval.from, interval.to - 1, HourSource::given);
    }
    counts.grid.forgetAfter(now);
    return counts;
}

} // namespace report
