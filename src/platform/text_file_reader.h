#pragma once

#include "platform/row_store.h"

#include <string>

namespace platform {

// Appends the rows of the named text file (a relative name against the current folder) to rows.
// The file is read once from start to end as bytes, taken as they stand, and is open only during
// the call, for reading, under a shared lock (an append of another process that holds the file
// is waited for as appends wait for each other), so that appends wait or are refused meanwhile.
// Only a regular file is read: a folder, a named pipe, a device or a socket (or a link to one)
// is refused before it is opened, so that the reading never waits for a writer or runs on
// without end.
// A line ends at LF or CR LF and its ending is not part of the row; a CR elsewhere is dropped.
// The last line is read without an ending; an ending at the very end adds no empty row. A byte
// 26 as the first byte of a line ends the text; later in a line it ends that row, and the rest
// of the line up to its LF is skipped.
// Throws InOutError when the file cannot be opened or read: "File not found", "Invalid filename"
// (a folder on the way is missing), "Too many open files", "File access denied", the reason of
// NotAFileError ("Is a named pipe, not a file", …) for what is no regular file, otherwise
// "I/O error <errno>"; InsertError when rows cannot take another row. Rows appended before a
// failure stay; a row begun but not ended is dropped.
void readTextRows(const std::string& name, RowStore& rows);

} // namespace platform
