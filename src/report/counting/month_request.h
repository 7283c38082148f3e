// SPDX-License-Identifier: MIT
#pragma once

#include "platform/time_zone.h"
#include "platform/ut_time.h"
#include "report/counting/month_counts.h"
#include "report/counting/summary.h"
#include "report/month.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace report {

// The report's rules of the observed hours, unless asked otherwise.
inline constexpr int defaultMinCoverage = 30; // minutes of an hour a journal must cover
inline constexpr int defaultMaxGap = 60;      // minutes between registrations of one stretch

// What a count of a month asks: the command fills it from its options, the running program
// with its own month and the defaults.
struct MonthRequest {
    Month month{};
    std::string logsFolder = "."; // the logs, journals and detections files
    // The zone the logs' local times are read in; null: the system's.
    const platform::LocalZone* zone = nullptr;
    CountMode count = CountMode::echoes;
    bool compare = false; // the observer's echoes beside the detector's, hour by hour
    int minCoverage = defaultMinCoverage;
    int maxGap = defaultMaxGap;
    std::vector<UtInterval> given{};  // intervals given as observed
    std::vector<std::string> notes{}; // notes of what was given, before those of the reading
    // The instant after which the hours are still to come; empty: the clock's now.
    std::optional<platform::UtInstant> now{};
    // Where the refused lines go, as the command shows them; null: they are left out.
    std::ostream* refusals = nullptr;
};

// The month counted from its logs and journals (and detections files), and what the summary
// says of that.
struct CountedMonth {
    MonthCounts counts;
    Summary summary;                      // all but the files written and sent
    std::optional<Comparison> comparison; // when asked to compare
};

// Reads the logs and journals of the month in the folder, their local times in the zone, and
// its detections and review files when the count or the comparison needs them, and counts them
// as the request says, with the intervals given as observed. Throws NothingToRead when there is
// nothing to read, ReportError when a file cannot be read, no detections file is there to count
// or compare, or no review file to count the reviewed echoes. The clock is read only when `now`
// is empty.
CountedMonth countMonthFiles(const MonthRequest& request);

} // namespace report
