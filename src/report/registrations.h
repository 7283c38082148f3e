#pragma once

#include "platform/locale_values.h"
#include "report/log_files.h"
#include "report/time_zone.h"
#include "report/ut_time.h"

#include <string>
#include <vector>

namespace report {

// The registrations of one log as UT instants, in the order of its lines.
struct LogRegistrations {
    platform::LocalTime date; // the local date the log's name carries
    std::string path;
    std::vector<UtInstant> instants;
};

struct Registrations {
    std::vector<LogRegistrations> logs;
    std::size_t linesRead = 0;
    // One message per line that is not a registration: "<path>:<line>: ...".
    std::vector<std::string> refusals;
    // One note per log with lines in the repeated autumn hour, saying how they were taken.
    std::vector<std::string> notes;
};

// Reads every line of the logs as a time of day on the log's date in the zone: lines that are
// no clock text and times in the skipped spring hour are refused; a time in the repeated autumn
// hour is taken at its first occurrence.
Registrations readRegistrations(const std::vector<LogFile>& logs, const LocalZone& zone,
                                const platform::LocaleValues& locale);

} // namespace report
