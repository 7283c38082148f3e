#pragma once

#include "core/journal_rows.h"
#include "platform/clock.h"

namespace core {

// Appends the row to the journal of the date, with the header first when the file is new or
// empty; header and row go in one write, so that a kill leaves whole lines only. Throws
// platform::FileError as appendLine does.
void appendJournalRow(const JournalRow& row, const platform::LocalTime& date);

} // namespace core
