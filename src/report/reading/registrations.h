// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/locale_values.h"
#include "platform/time_zone.h"
#include "report/counting/month_counts.h"
#include "report/month.h"
#include "report/reading/journal_files.h"
#include "report/reading/refusals.h"
#include "report/reading/second_set.h"

#include <string>
#include <vector>

namespace report {

// What reading the month's logs found besides the registrations counted.
struct LogsRead {
    std::size_t filesRead = 0;
    std::size_t linesRead = 0;
    // Lines that are not a registration: "<path>:<line>: "<text>" is not a clock text" and the
    // like.
    Refusals refusals;
    // A note per log with lines in the repeated autumn hour, saying how they were taken, and per
    // log whose text ends early at a byte 26.
    std::vector<std::string> notes;
    // The local dates without a journal that have registrations.
    std::vector<platform::LocalTime> inferredDates;
};

// The seconds that registrations of the month's logs can fall in, whatever the zone's offset:
// the dates read (see datesToRead) and a day either side.
SecondSet registrationSeconds(const Month& month);

// Reads the per-registration logs of the month's dates (see datesToRead) that are in the folder,
// in date order, one line at a time, each line as a time of day on the log's date in the zone:
// lines that are no clock text and times in the skipped spring hour are refused. A time in the
// hour repeated in autumn is taken in its first pass until, in that hour, a line's time comes
// before the line's before it (the clock stepped back), and in its second pass from there on.
// Every registration is counted in `tally`; those of a date without a journal go into
// `withoutJournal` too. Throws ReportError when the folder is missing or a log cannot be read.
LogsRead readMonthLogs(const std::string& folder, const Month& month,
                       const platform::LocalZone& zone, const platform::LocaleValues& locale,
                       const JournalsRead& journals, MonthTally& tally, SecondSet& withoutJournal);

} // namespace report
