// SPDX-License-Identifier: MIT
#pragma once

#include "core/journal_rows.h"
#include "platform/clock.h"

namespace core {

// Appends the row to the journal of the date, with the header first when the file is new or
// empty; header and row go in one write under the file's lock, so that of two instances
// starting on a new date only one writes the header. Throws platform::FileError as appendLine
// does.
void appendJournalRow(const JournalRow& row, const platform::LocalTime& date);

// The sound row of a kept file begun at utcMs (ms since 1970 UT), `local` its local time, into
// the journal of that local date.
void appendSoundRow(std::int64_t utcMs, const platform::LocalTime& local);

} // namespace core
