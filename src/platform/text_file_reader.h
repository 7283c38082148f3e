#pragma once

#include "platform/row_store.h"

#include <string>

namespace platform {

// Appends the rows of the named text file (a relative name against the current folder) to rows.
// The file is read once from start to end as bytes, taken as they stand, and is open only during
// the call, for reading, under a shared lock, so an append that holds it is refused meanwhile.
// A line ends at LF or CR LF and its ending is not part of the row; a CR elsewhere is dropped.
// The last line is read without an ending; an ending at the very end adds no empty row. A byte
// 26 as the first byte of a line ends the text; later in a line it ends that row, and the rest
// of the line up to its LF is skipped.
// Throws InOutError when the file cannot be opened or read: "File not found", "Invalid filename"
// (a folder on the way is missing), "Too many open files", "File access denied", otherwise
// "I/O error <errno>"; InsertError when rows cannot take another row. Rows appended before a
// failure stay; a row begun but not ended is dropped.
void readTextRows(const std::string& name, RowStore& rows);

} // namespace platform
