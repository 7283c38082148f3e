// SPDX-License-Identifier: MIT
#pragma once

#include "core/journal_rows.h"
#include "platform/clock.h"

#include <string>
#include <vector>

namespace core {

// Appends the row to the journal of the date, with the header first when the file is new or
// empty; header and row go in one write under the file's lock, so that of two instances
// starting on a new date only one writes the header. Throws platform::FileError as appendLine
// does.
void appendJournalRow(const JournalRow& row, const platform::LocalTime& date);

// What a journal holds: its rows in the order written, and the lines that are no row, named as
// "<path>:<line>: "<text>" is not a journal row (<fault>)" and skipped.
struct JournalRead {
    std::vector<JournalRow> rows;
    std::vector<std::string> faults;
};
// Reads the journal at the path; nothing when it is missing. Throws platform::FileError
// "Cannot open file "<path>". <cause>" when it is there and cannot be read.
JournalRead readJournalFile(const std::string& path);

// The sound row of a kept file begun at utcMs (ms since 1970 UT), `local` its local time, into
// the journal of that local date.
void appendSoundRow(std::int64_t utcMs, const platform::LocalTime& local);

} // namespace core
