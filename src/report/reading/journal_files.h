// SPDX-License-Identifier: MIT
#pragma once

#include "core/journal_rows.h"
#include "platform/clock.h"
#include "report/month.h"
#include "report/reading/refusals.h"

#include <functional>
#include <string>
#include <vector>

namespace report {

// What reading a month's journals found besides their rows.
struct JournalsRead {
    std::vector<platform::LocalTime> dates; // the local dates that have a journal
    std::size_t rowsRead = 0;               // lines read, the headers not counted
    // The lines that are no row: "<path>:<line>: "<text>" is not a journal row (...)".
    Refusals refusals;
    // A note per journal whose text ends early at a byte 26.
    std::vector<std::string> notes;

    bool has(const platform::LocalTime& date) const;
};

// Reads the journals of the month's dates (see datesToRead) that exist in the folder, in date
// order, one line at a time, and hands each row to `row` in the order written. A header may
// stand on any line; a line that is no row is refused and skipped. Throws ReportError when a
// journal is no regular file or cannot be read.
JournalsRead readMonthJournals(const std::string& folder, const Month& month,
                               const std::function<void(const core::JournalRow&)>& row);
// The same for the journals of the dates given, in their order.
JournalsRead readJournals(const std::string& folder, const std::vector<platform::LocalTime>& dates,
                          const std::function<void(const core::JournalRow&)>& row);

} // namespace report
