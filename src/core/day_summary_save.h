// SPDX-License-Identifier: MIT
#pragma once

#include "core/tally.h"

#include <cstddef>
#include <string>

namespace core {

// The day summary as text: for each slot from 0 to curSlot, the clock text of its time, a blank,
// its count and CR LF, as writeDayLog appends it line by line.
std::string daySummaryText(const Tally& tally);

// The run's own copy of the day summary in the summary file of the current date, written on the
// observer's demand while the run goes on. Each save rewrites that file whole (atomically): what
// was in it before the run's first summary there, then the summary as it is now, then whatever
// another writer appended after the run's summary; so the run's earlier summary is replaced, not
// repeated. The date is read once at the start of a save.
class SavedDaySummary {
public:
    void save(const Tally& tally);
    // A save has put the run's summary into the summary file of the current date: leaving through
    // File -> Exit then saves again rather than appending a second copy.
    bool savedToday() const;

private:
    std::string fileName_;   // the summary file of the last save; empty before the first
    std::size_t offset_ = 0; // where the run's summary begins in it
    std::string written_;    // the run's summary as the last save wrote it
};

// Writes the day summary as the whole content of the file at that path, replacing it atomically.
void writeDaySummaryTo(const Tally& tally, const std::string& path);

} // namespace core
