// SPDX-License-Identifier: MIT
#pragma once

#include "platform/descriptor.h"
#include "platform/text_file_reader.h"
#include "report/report_errors.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace report {

// A log or a journal, open for reading. Every file the report reads its counts from is opened
// here, through platform::openRegularFile: only a regular file is read, and the opening never
// waits (a named pipe with no writer would hold the report for good, a device such as /dev/zero
// never ends).
class InputFile {
public:
    // The file at the path; empty when nothing has that name. Throws ReportError
    // "cannot read "<path>": <reason>" when the name is something other than a regular file
    // ("Is a directory", "Is a named pipe, not a file", "Is a device, not a file", "Is a socket,
    // not a file", "a symbolic link to nothing") or cannot be opened (the system's reason).
    static std::optional<InputFile> open(const std::string& path);

    const std::string& path() const { return path_; }
    int descriptor() const { return file_.get(); }
    [[noreturn]] void fail(int error) const;

private:
    InputFile(std::string path, int fd) : path_(std::move(path)), file_(fd) {}

    std::string path_;
    platform::Descriptor file_;
};

// Longer lines are handed over cut to this many bytes: no line that the report takes is near it.
inline constexpr std::size_t longestLine = 4096;

// Reads the lines of the file by the line rules of the program's reader
// (platform::readTextRowParts) and hands each, with its number from 1, to
// `line(std::size_t number, std::string_view text, std::size_t length)`: the text cut to
// longestLine bytes, the length its whole. Lines that repeat the line before them may come as
// a count instead, to
// `again(std::size_t first, std::size_t count, std::string_view text, std::size_t length)`:
// lines first to first + count - 1 are the text of the line before them. Tells how the text
// ended. Throws ReportError "cannot read "<path>": <reason>" when a read fails.
template <typename Line, typename Again>
platform::TextEnd readLines(const InputFile& file, Line&& line, Again&& again) {
    std::size_t number = 0;
    std::string kept; // the parts of the line so far, up to longestLine bytes
    kept.reserve(longestLine);
    std::size_t length = 0; // and its whole length
    bool pieced = false;    // the line came in more than one part
    try {
        return platform::readTextRowParts(
            file.descriptor(),
            [&](std::string_view bytes, bool ends) {
                if (ends && !pieced && bytes.size() <= longestLine) {
                    line(++number, bytes, bytes.size());
                    return;
                }
                if (kept.size() < longestLine) {
                    kept.append(bytes.substr(0, longestLine - kept.size()));
                }
                length += bytes.size();
                pieced = !ends;
                if (ends) {
                    line(++number, std::string_view(kept), length);
                    kept.clear();
                    length = 0;
                }
            },
            [&](std::string_view row, std::size_t times) {
                again(number + 1, times, row.substr(0, longestLine), row.size());
                number += times;
            });
    } catch (const std::system_error& e) {
        file.fail(e.code().value());
    }
}

// The same with every line handed to `line`, a repeated one again each time.
template <typename Line> platform::TextEnd readLines(const InputFile& file, Line&& line) {
    return readLines(
        file, line,
        [&line](std::size_t first, std::size_t count, std::string_view text, std::size_t length) {
            for (std::size_t n = first; n < first + count; ++n) {
                line(n, text, length);
            }
        });
}

// The summary's note on a file whose text a byte 26 ends before its end: the line it stands on.
std::string earlyEndNote(const std::string& path, std::size_t line);

} // namespace report
