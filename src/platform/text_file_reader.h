// SPDX-License-Identifier: MIT
#pragma once

#include "platform/row_scanner.h"
#include "platform/row_store.h"

#include <cstddef>
#include <memory>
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
// A file of a megabyte or more is read up to the size it has when it is opened, and its rows
// stay in its mapped text, which only their marks cost (see MappedText for such a file changed
// afterwards). A smaller file, and one that cannot be mapped (a file system without mappings),
// is copied into the rows, which then stand as read whatever becomes of the file.
void readTextRows(const std::string& name, RowStore& rows);

// How a reading of rows came to its end.
enum class TextEnd {
    endOfFile,
    endOfTextByte, // a byte 26 first on a line; the bytes after it were not read
};

namespace detail {
// The size from which readTextRows maps a file: a copy of a megabyte costs about a millisecond
// and a half, and leaves the file free of the program.
inline constexpr std::size_t mapFrom = std::size_t(1) << 20;
// readTextRows' two ways with the file open at fd, under its lock: its first size bytes' rows
// over its mapping (false, the rows as they were, when the system cannot map it; the lock is
// released, which the mapping would hold), or its rows to its end copied into the store's own
// bytes.
bool mapTextRows(int fd, const std::string& name, std::size_t size, RowStore& rows);
void copyTextRows(int fd, const std::string& name, RowStore& rows);
// A quarter of a MiB, which stays in the processor's cache while its rows are handed over.
inline constexpr std::size_t streamReadSize = 1 << 18;
// Reads up to size bytes, again when interrupted; 0 at the end of the file. Throws
// std::system_error with the system's error number when the read fails.
std::size_t readSome(int fd, char* buffer, std::size_t size);
} // namespace detail

// Reads the open file from where it stands to its end by the line rules above and hands each
// row to `part(std::string_view bytes, bool ends)` in one or more parts (see RowScanner), in
// the order of the text, holding no more of it than one read; rows that repeat the one before
// them may come as a count to `again(std::string_view row, std::size_t n)` instead (see
// RowScanner). Throws std::system_error when a read fails, after the rows before it.
// (readTextRows splits straight into its store instead, by the same rules; the tests and the
// fuzz target hold both to one model of them.)
template <typename Part, typename Again>
TextEnd readTextRowParts(int fd, Part&& part, Again&& again) {
    const auto buffer = std::make_unique<char[]>(detail::streamReadSize);
    RowScanner rows;
    for (;;) {
        const std::size_t got = detail::readSome(fd, buffer.get(), detail::streamReadSize);
        if (got == 0) {
            rows.finish(part);
            return TextEnd::endOfFile;
        }
        if (!rows.feed(buffer.get(), buffer.get() + got, part, again)) {
            return TextEnd::endOfTextByte;
        }
    }
}

} // namespace platform
