// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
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

// Calls `start(instant)` for the first registration of each echo, in time order. Registrations
// at most one second apart, one after the other, belong to one echo, however long the chain; a
// gap of two seconds or more starts the next. The log holds whole seconds, so "one second
// apart" covers anything from a few milliseconds to just under two seconds, and registrations
// in one second are one.
template <typename Start> void forEachEchoStart(const SecondSet& registrations, Start&& start) {
    registrations.forEachRun([&](platform::UtInstant from, platform::UtInstant) { start(from); });
}

// For days without a journal: the stretches of registrations no more than that many minutes
// (one or more) apart, one after the other, from the first to the last registration of each
// (its end one second after the last).
std::vector<UtInterval> registrationStretches(const SecondSet& registrations, int maxGapMinutes);

// The UT hours that the stretches, taken together (an overlap counts once), cover for at least
// that many minutes: the instants at which they begin, in time order.
std::vector<platform::UtInstant> hoursCovered(std::vector<UtSpan> spans, int minutes);

} // namespace report
