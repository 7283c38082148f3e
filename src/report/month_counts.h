#pragma once

#include "report/hour_grid.h"
#include "report/options.h"
#include "report/time_zone.h"

#include <string>
#include <vector>

namespace report {

// An interval of UT, from its start up to (not including) its end.
struct UtInterval {
    UtInstant from = 0;
    UtInstant to = 0;
};

// The intervals given as observed, read in the zone. An end in a repeated hour is taken at its
// first occurrence, with a note; an end in a skipped hour throws OptionError.
std::vector<UtInterval> observedInUt(const std::vector<ObservedInterval>& observed,
                                     const LocalZone& zone, std::vector<std::string>& notes);

// What the month's hours count: the UT instants of every registration, and of every echo.
struct MonthInstants {
    std::vector<UtInstant> registrations;
    std::vector<UtInstant> echoes;
};

// Where the observed hours come from, in the order an hour takes its source.
struct ObservedTime {
    std::vector<UtInstant> journalHours; // the starts of the hours the journal covers
    std::vector<UtInterval> inferred;    // stretches of registrations without a journal
    std::vector<UtInterval> given;       // intervals given on the command line
};

struct MonthCounts {
    HourGrid grid;
    std::size_t registrations = 0; // those in the month
    std::size_t echoes = 0;        // those that begin in the month
};

// Counts the echoes or the registrations per UT hour of the month and marks the hours observed
// as the observed time says, none that is still to come after `now`.
MonthCounts countMonth(const Month& month, const MonthInstants& instants, CountMode mode,
                       const ObservedTime& observed, UtInstant now);

} // namespace report
