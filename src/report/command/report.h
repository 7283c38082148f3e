#pragma once

#include "platform/time_zone.h"
#include "report/command/options.h"
#include "report/counting/month_counts.h"
#include "report/counting/summary.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace report {

// Runs the command on its arguments (those after the program's name) under the locale values
// in force and the clock: reads the month's logs and the settings, writes the monthly file,
// the colorgramme and the CSV, and sends the pair when asked. The summary goes to `out`; each
// refused line and the failure, if any, to `err`. Returns the exit status: 0 done, 1 failed, 2
// a command line that cannot be obeyed. Needs a QGuiApplication for the colorgramme's texts.
int runReport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The observer's echoes and the detector's, hour by hour, with the audio the detector missed.
struct Comparison {
    HourGrid observer;
    HourGrid detector;
    std::vector<DetectorGap> gaps;
};

// The month counted from its logs and journals (and detections files), and what the summary
// says of that.
struct CountedMonth {
    MonthCounts counts;
    Summary summary;                      // all but the files written and sent
    std::optional<Comparison> comparison; // with --compare
};

// Reads the logs and journals of options.month in options.logsFolder, their local times in the
// zone, and its detections files when the count or --compare needs them, and counts them as the
// options say, with the intervals given as observed and the notes made of them. The refused lines
// go to `err` as the command shows them. Throws NothingToRead when there is nothing to read,
// ReportError when a file cannot be read or no detections file is there to count or compare. The
// clock is read only when options.now is empty.
CountedMonth countMonthFiles(const Options& options, const platform::LocalZone& zone,
                             std::vector<UtInterval> given, std::vector<std::string> notes,
                             std::ostream& err);

} // namespace report
