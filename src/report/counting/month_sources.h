#pragma once

#include "report/counting/month_counts.h"
#include "report/reading/listening.h"
#include "report/reading/second_set.h"

#include <vector>

namespace report {

// The observed time of the month, and its echoes on the dates without a journal. A local date
// with a journal takes its echoes and its observed hours from the journal (those its listening
// covers for `minCoverage` minutes); a date without one from its registrations, the seconds of
// `withoutJournal`: registrations at most a second apart make one echo, counted in `tally`, and
// stretches of them at most `maxGap` minutes apart are observed. The intervals given are added
// as they are.
ObservedTime monthSources(const SecondSet& withoutJournal, std::vector<UtSpan> listening,
                          int minCoverage, int maxGap, std::vector<UtInterval> given,
                          MonthTally& tally);

} // namespace report
