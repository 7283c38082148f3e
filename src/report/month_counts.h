#pragma once

#include "report/hour_grid.h"
#include "report/options.h"
#include "report/registrations.h"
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

struct MonthCounts {
    HourGrid grid;
    std::size_t registrations = 0; // those in the month
    std::size_t echoes = 0;        // those that begin in the month
};

// Counts the registrations per UT hour of the month, as echoes or one by one, and marks the
// hours observed: those from the first to the last registration of each log, those of the
// intervals given, none that is still to come after `now`.
MonthCounts countMonth(const Month& month, const Registrations& registrations, CountMode mode,
                       const std::vector<UtInterval>& observed, UtInstant now);

} // namespace report
