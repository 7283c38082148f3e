// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mapped_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace detail {
// Throws InsertError: "Unable to insert a line".
[[noreturn]] void refuseRow();
// Makes the pages of from..to present and writable in one call, as writing to each would; false
// where the system cannot (before Linux 5.14), and the pages then come at their first writes.
bool prefault(char* from, char* to);
} // namespace detail

// Rows of text held compactly, and marks of where every so many rows begin, so that finding a
// row scans from its mark. A mark is set at the row after rowsPerMark rows, or earlier at the
// first row that begins bytesPerMark bytes after the last mark, so that long rows keep the scan
// short. Rows are only appended, in runs of two kinds: rows of the store's own bytes (all rows
// one after another, each followed by an LF, which a row never holds), which cost their bytes
// and one byte each; and the rows of a file's mapped text (MappedText), which cost the store
// only their marks and are cut from the file's bytes when asked for. The row being read grows
// with extend and becomes a row with endRow.
template <std::size_t markRows, std::size_t markBytes> class BasicRowStore {
public:
    static constexpr std::size_t rowsPerMark = markRows;
    static constexpr std::size_t bytesPerMark = markBytes;

    // The first row from a place in the bytes on.
    struct Mark {
        std::size_t firstRow;
        std::size_t offset;
    };

    // A store that takes at most maxRows rows.
    explicit BasicRowStore(std::size_t maxRows) : maxRows_(maxRows) {}

    std::size_t size() const { return rows_; }

    // The row's bytes, at most the first limit of them.
    std::string row(std::size_t index, std::size_t limit = std::string::npos) const {
        const auto after =
            std::upper_bound(marks_.begin(), marks_.end(), index,
                             [](std::size_t row, const Mark& mark) { return row < mark.firstRow; });
        const Mark& mark = *std::prev(after);
        const auto markIndex = static_cast<std::size_t>(std::prev(after) - marks_.begin());
        const Run& run = *std::prev(
            std::upper_bound(runs_.begin(), runs_.end(), markIndex,
                             [](std::size_t at, const Run& r) { return at < r.firstMark; }));
        if (run.text != nullptr) {
            return run.text->row(mark.offset, index - mark.firstRow, limit);
        }
        const char* const end = bytes_.get() + openFrom_;
        const char* p = bytes_.get() + mark.offset;
        for (std::size_t skipped = mark.firstRow; skipped < index; ++skipped) {
            p = nextLf(p, end) + 1;
        }
        return std::string(p, std::min(limit, static_cast<std::size_t>(nextLf(p, end) - p)));
    }

    // Bytes other than LF onto the row being read.
    void extend(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        ownRun();
        room(bytes.size());
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }

    // Throws InsertError ("Unable to insert a line") when the store is full or out of memory;
    // the rows before stay and the row being read stays open.
    void endRow() {
        if (rows_ >= maxRows_) {
            detail::refuseRow();
        }
        ownRun();
        room(1);
        reserveMarks(1);
        bytes_[size_++] = '\n';
        ++rows_;
        if (markDue(marks_.back(), rows_, size_)) {
            marks_.push_back({rows_, size_});
        }
        openFrom_ = size_;
    }

    // Forgets the bytes of a row that was begun but not ended.
    void dropOpenRow() { size_ = openFrom_; }

    // Room for this many more bytes, so a reading of known size grows the buffer once.
    void reserve(std::size_t moreBytes) { room(moreBytes); }

    // For a reader that writes rows straight into the store and keeps their count itself: a
    // call for each row would cost more than a log line's bytes. tail gives room for count more
    // bytes after the row being read and where they go; take takes count of them, among which
    // rowsEnded rows were ended each by its LF, the last of them before lastRowEnd, with the
    // marks that markDue asked for meanwhile.
    char* tail(std::size_t count) {
        ownRun();
        room(count);
        prefault(size_ + count);
        return bytes_.get() + size_;
    }
    std::size_t bytes() const { return size_; }
    std::size_t rowsLeft() const { return maxRows_ - rows_; }
    const Mark& lastMark() const { return marks_.back(); }
    // Whether row, beginning at offset, takes a mark after the last one (or, for a row further
    // on, whether a row up to it would).
    static bool markDue(const Mark& last, std::size_t row, std::size_t offset) {
        return row - last.firstRow >= rowsPerMark || offset - last.offset >= bytesPerMark;
    }
    void take(std::size_t count, std::size_t rowsEnded, std::size_t lastRowEnd,
              std::span<const Mark> marks) {
        reserveMarks(marks.size());
        marks_.insert(marks_.end(), marks.begin(), marks.end());
        size_ += count;
        rows_ += rowsEnded;
        if (rowsEnded > 0) {
            openFrom_ = lastRowEnd;
        }
    }

    // The rows of a mapped text after those in the store, count of them, the first at the
    // text's start, its marks from the one after that on (in offsets of the text), as markDue
    // asked for them from the mark {size(), 0}. A row begun but not ended is dropped. Throws
    // InsertError as endRow does when the marks find no memory, the store unchanged.
    void takeMapped(std::unique_ptr<const MappedText> text, std::size_t count,
                    std::span<const Mark> marks) {
        if (count == 0) {
            return;
        }
        reserveMarks(marks.size() + 1);
        try {
            runs_.reserve(runs_.size() + 1);
            texts_.reserve(texts_.size() + 1);
        } catch (const std::bad_alloc&) {
            detail::refuseRow();
        }
        dropOpenRow();
        runs_.push_back({marks_.size(), text.get()});
        marks_.push_back({rows_, 0});
        marks_.insert(marks_.end(), marks.begin(), marks.end());
        texts_.push_back(std::move(text));
        rows_ += count;
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };

    // A stretch of rows from one mark on whose bytes lie in one place: a mapped text, or the
    // store's own bytes (text nullptr).
    struct Run {
        std::size_t firstMark;
        const MappedText* text;
    };

    // Rows of the own bytes after a mapped text's begin a run of their own, at a mark of their
    // own, so that the marks' offsets go on in the bytes they count.
    void ownRun() {
        if (runs_.back().text == nullptr) {
            return;
        }
        reserveMarks(1);
        try {
            runs_.reserve(runs_.size() + 1);
        } catch (const std::bad_alloc&) {
            detail::refuseRow();
        }
        runs_.push_back({marks_.size(), nullptr});
        marks_.push_back({rows_, size_});
    }

    static const char* nextLf(const char* p, const char* end) {
        return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    }

    // Growing never copies a large buffer: the allocator moves its pages instead.
    void room(std::size_t more) {
        if (capacity_ - size_ >= more) {
            return;
        }
        if (more > std::size_t(-1) / 2 - size_) {
            detail::refuseRow();
        }
        const std::size_t capacity = std::max(size_ + more, capacity_ + capacity_ / 2);
        char* grown = static_cast<char*>(std::realloc(bytes_.get(), capacity));
        if (grown == nullptr) {
            detail::refuseRow();
        }
        static_cast<void>(bytes_.release());
        bytes_.reset(grown);
        capacity_ = capacity;
    }

    // The bytes up to upTo, and a few megabytes past them, made present before the reader
    // writes them: a page fault for each 4 KiB page costs more than the kernel's clearing of it,
    // and prefaulting only ahead of the writes keeps the pages no more than the rows need.
    void prefault(std::size_t upTo) {
        constexpr std::size_t ahead = std::size_t(4) << 20;
        if (upTo <= prefaulted_ || !prefaulting_) {
            return;
        }
        const std::size_t to = std::min(capacity_, std::max(upTo, prefaulted_ + ahead));
        prefaulting_ = detail::prefault(bytes_.get() + prefaulted_, bytes_.get() + to);
        prefaulted_ = to;
    }

    void reserveMarks(std::size_t more) {
        if (marks_.capacity() - marks_.size() >= more) {
            return;
        }
        try {
            marks_.reserve(std::max(marks_.size() + more, 2 * marks_.size()));
        } catch (const std::bad_alloc&) {
            detail::refuseRow();
        } catch (const std::length_error&) {
            detail::refuseRow();
        }
    }

    std::size_t maxRows_;
    std::unique_ptr<char[], Free> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t rows_ = 0;
    std::size_t openFrom_ = 0;   // where the row being read begins
    std::size_t prefaulted_ = 0; // the bytes made present ahead of the reader
    bool prefaulting_ = true;
    std::vector<Mark> marks_{Mark{0, 0}};    // in increasing order, the first at row 0
    std::vector<Run> runs_{Run{0, nullptr}}; // in increasing order, the first at mark 0
    std::vector<std::unique_ptr<const MappedText>> texts_;
};

// A mark every 64 rows or 64 KiB.
using RowStore = BasicRowStore<64, 65536>;

} // namespace platform
