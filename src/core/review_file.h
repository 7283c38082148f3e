// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Which count an echo under review came from: the observer's hand (a journal "echo" row), the
// detector (a detections row), or both of them for the same echo.
enum class ReviewSource { hand, machine, both };
// What the observer said of it.
enum class Verdict { echo, notEcho };

// One verdict: the echo's start in UT as its row gives it (the journal's when the hand counted
// it), in milliseconds since 1970-01-01 UT, its source and the verdict.
struct ReviewRow {
    std::int64_t utcMs = 0;
    ReviewSource source = ReviewSource::hand;
    Verdict verdict = Verdict::echo;

    bool operator==(const ReviewRow&) const = default;
};

// The row as one line of CSV, without its line end; the fields are words of the file, for
// programs: "2026-12-21T18:07:41.005Z,hand,echo", "…,machine,not_echo", "…,both,echo".
std::string reviewRowText(const ReviewRow& row);

// A line of a review file as read back: the header, a row, or neither with what is wrong with
// it ("has 2 fields, not 3").
struct ReviewLine {
    bool header = false;
    std::optional<ReviewRow> row;
    std::string fault;
};
ReviewLine readReviewLine(std::string_view line);

// What a review file holds: one verdict an echo (its start and source), in the order of their
// times; of two rows for the same echo the later one holds. The lines that are no row are named
// as "<path>:<line>: "<text>" is not a review row (<fault>)" and skipped.
struct ReviewRead {
    std::vector<ReviewRow> rows;
    std::vector<std::string> faults;

    // The verdict on the echo, if there is one.
    std::optional<Verdict> verdict(std::int64_t utcMs, ReviewSource source) const;
};

// Reads the file at the path; nothing when it is missing. Lines end at LF or CR LF. Throws
// platform::FileError "Cannot open file "<path>". <cause>" when it is there and cannot be read.
ReviewRead readReviewFile(const std::string& path);

// Replaces the file at the path as a whole (a crash leaves the old verdicts or the new ones):
// the header and the rows in the order of their times, one an echo (the last given holds), each
// line ending in CR LF. Throws platform::FileError "Cannot create file "<path>". <cause>".
void writeReviewFile(const std::string& path, std::vector<ReviewRow> rows);

// The review file of the local date in the folder ("" for the current one, as the logs).
std::string reviewFilePath(const std::string& folder, const platform::LocalTime& date);

} // namespace core
