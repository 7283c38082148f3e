#pragma once

#include "platform/clock.h"
#include "report/journal_files.h"
#include "report/listening.h"
#include "report/month_counts.h"
#include "report/registrations.h"

#include <vector>

namespace report {

// What the journals of the month said.
struct JournalTime {
    const JournalsRead& read;
    std::vector<UtSpan> listening;
    std::vector<UtInstant> echoes; // the presses of the echo rows
};

struct MonthSources {
    MonthInstants instants;
    ObservedTime observed;
    // The local dates without a journal whose registrations were taken for observed time.
    std::vector<platform::LocalTime> inferredDates;
};

// The instants to count and the observed time of the month. A local date with a journal takes
// its echoes and its observed hours from the journal (those covered for `minCoverage` minutes);
// a date without one from its registrations: registrations at most a second apart make one
// echo, and stretches of them at most `maxGap` minutes apart are observed. Every registration
// counts as one either way; the intervals given are added as they are.
MonthSources monthSources(const Registrations& registrations, const JournalTime& journal,
                          int minCoverage, int maxGap, std::vector<UtInterval> given);

} // namespace report
