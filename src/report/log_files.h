#pragma once

#include "platform/clock.h"
#include "report/month.h"

#include <string>
#include <vector>

namespace report {

// One per-registration log as read: the local date its name carries and its lines, without
// their line ends.
struct LogFile {
    platform::LocalTime date;
    std::string path;
    std::vector<std::string> lines;
};

// The local dates whose files a month's report reads: every date of the month and the day
// either side (a local day and a UT day differ), in order.
std::vector<platform::LocalTime> datesToRead(const Month& month);

// The per-registration logs, named by the program's rule, of those dates, those that exist in
// the folder, in date order. Throws ReportError when the folder is missing or a log cannot be
// read.
std::vector<LogFile> readMonthLogs(const std::string& folder, const Month& month);

// The lines of a text: LF ends a line, a CR before it is dropped; the empty text after the last
// line end is no line.
std::vector<std::string> splitLines(const std::string& text);

} // namespace report
