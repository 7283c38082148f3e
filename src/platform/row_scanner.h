// SPDX-License-Identifier: MIT
#pragma once

#include "platform/special_bytes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// Splits a text, arriving in pieces, into rows by the line rules of the text reader: a line ends
// at LF, every CR is dropped, a byte 26 as the first byte of a line ends the text, later in a line
// it ends the row and the rest of its line up to the LF is skipped; a line begun at the end of
// the text is a row. The rows are not copied: each is handed to `part(bytes, ends)` in parts that
// point into the piece, the last one with `ends` true; a row that crosses a piece or holds a
// CR comes in several parts, one with no CR in it comes as one.
// Lines that repeat the line before them byte for byte, its ending included, may come as a count
// instead: `again(row, n)` says that the row just handed, in one part, stands n times more. At
// the program's highest rate a second's text stands on some twenty lines in a row, which are
// then found by comparing the text with itself one line's length further on, 64 bytes at a time,
// with nothing to do at each line.
class RowScanner {
public:
    // False once the text has ended; the piece's later bytes and any later piece do not count.
    template <typename Part, typename Again>
    bool feed(const char* const p, const char* const end, Part& part, Again& again) {
        // The row's bytes from run on are still to be handed over; a special byte before run
        // has been dealt with.
        const char* run = skipping_ ? pastLf(p, end) : p;
        // The line from run on began in this piece and nothing of it has been dropped yet: its
        // row comes in one part, and a line of the same bytes after it gives the same row.
        bool whole = !lineBegun_;
        std::uint64_t crLfAcross = 0; // the block before ended in a CR whose LF is this one's first
        for (const char* block = p; block < end;) {
            const Specials found = specialsAt(block, end);
            // A CR right before an LF is part of the ending; the LF knows it.
            std::uint64_t crLf = found.cr & (found.lf >> 1);
            if (found.cr >> 63 != 0 && end - block > 64 && block[64] == '\n') {
                crLf |= std::uint64_t(1) << 63;
            }
            const std::uint64_t crBefore = found.cr << 1 | crLfAcross;
            crLfAcross = crLf >> 63;
            const char* next = block + 64;
            // After a whole row, the lines that repeat its line are skipped and the next block
            // begins at the first that does not.
            const auto ended = [&](std::string_view row, const char* lf) {
                part(row, true);
                const char* const after =
                    whole ? runsAfter(row, run, lf + 1, end, part, again) : lf + 1;
                whole = true;
                run = lf + 1;
                if (after > run) {
                    next = run = after;
                    crLfAcross = 0;
                    lineBegun_ = false;
                    return true;
                }
                return false;
            };
            if (found.sub == 0 && found.cr == crLf && run <= block) {
                // Only line ends, each a LF or a CR LF: no byte to look at.
                for (std::uint64_t bits = found.lf; bits != 0; bits &= bits - 1) {
                    const int at = std::countr_zero(bits);
                    const char* const q = block + at;
                    const auto cr = static_cast<std::ptrdiff_t>(crBefore >> at & 1);
                    if (ended(std::string_view(run, static_cast<std::size_t>(q - cr - run)), q)) {
                        break;
                    }
                }
                lineBegun_ = lineBegun_ && found.lf == 0;
                block = next;
                continue;
            }
            for (std::uint64_t bits = found.lf | found.sub | (found.cr & ~crLf); bits != 0;
                 bits &= bits - 1) {
                const char* const q = block + std::countr_zero(bits);
                if (q < run) {
                    continue;
                }
                if (*q == '\n') {
                    const char* rowEnd = q > run && q[-1] == '\r' ? q - 1 : q;
                    lineBegun_ = false;
                    if (ended(std::string_view(run, static_cast<std::size_t>(rowEnd - run)), q)) {
                        break;
                    }
                } else if (*q == '\r') {
                    if (q != run) {
                        part(std::string_view(run, static_cast<std::size_t>(q - run)), false);
                    }
                    lineBegun_ = true;
                    whole = false;
                    run = q + 1;
                } else if (!lineBegun_ && q == run) {
                    return false;
                } else {
                    part(std::string_view(run, static_cast<std::size_t>(q - run)), true);
                    run = pastLf(q + 1, end);
                    whole = true;
                }
            }
            block = next;
        }
        if (run < end && !skipping_) {
            part(std::string_view(run, static_cast<std::size_t>(end - run)), false);
            lineBegun_ = true;
        }
        return true;
    }

    // The end of the text ends a line that has begun.
    template <typename Part> void finish(Part& part) {
        if (lineBegun_) {
            part(std::string_view(), true);
            lineBegun_ = false;
        }
    }

private:
    // Of the 64 bytes from block on, those before end.
    static Specials specialsAt(const char* block, const char* end) {
        if (end - block >= 64) {
            return specialBytes(block);
        }
        char last[64] = {};
        std::memcpy(last, block, static_cast<std::size_t>(end - block));
        return specialBytes(last);
    }

    // After a row handed in one part, of the line from line up to from (its LF the byte before
    // from): the lines from `from` on with the same bytes, handed to again as one count; then,
    // while the next line is short and has the shape of the one before it (its length, an LF at
    // its end and a CR before it or not, no other CR and no 26), that line as a row and its
    // repeats likewise. Where the first other line begins, or where the piece ends in the
    // middle of a repeat.
    template <typename Part, typename Again>
    static const char* runsAfter(std::string_view row, const char* line, const char* from,
                                 const char* const end, Part& part, Again& again) {
        const auto length = static_cast<std::size_t>(from - line);
        const bool shortLine = length <= 16;
        // Where the line's special bytes are: its LF, and the CR before it when the row ends
        // before that.
        const bool crLf = length - 1 > row.size();
        const unsigned shape = shortLine ? 1U << (length - 1) | (crLf ? 1U << (length - 2) : 0) : 0;
        for (;;) {
            if (end - from < 16) {
                return from;
            }
            if (static_cast<std::size_t>(sameLead(from, line)) >=
                std::min<std::size_t>(length, 16)) {
                const char* const same = firstDifference(from, end, length);
                const auto times = static_cast<std::size_t>(same - from) / length;
                if (times != 0) {
                    again(row, times);
                    from += times * length;
                    line = from - length;
                    if (end - from < 16) {
                        return from;
                    }
                }
            }
            if (!shortLine || (specialLead(from) & ((2U << (length - 1)) - 1)) != shape ||
                from[length - 1] != '\n' || (crLf && from[length - 2] != '\r')) {
                return from;
            }
            row = std::string_view(from, row.size());
            part(row, true);
            line = from;
            from += length;
        }
    }

    // The first byte from `from` on, before end, that differs from the one `back` bytes before
    // it; end if none does.
    static const char* firstDifference(const char* from, const char* const end, std::size_t back) {
        const auto before = static_cast<std::ptrdiff_t>(back);
        for (; end - from >= 64; from += 64) {
            if (!sameBytes(from, from - before)) {
                return from + std::countr_zero(differingBytes(from, from - before));
            }
        }
        for (; end - from >= 16; from += 16) {
            const int same = sameLead(from, from - before);
            if (same < 16) {
                return from + same;
            }
        }
        while (from < end && *from == from[-before]) {
            ++from;
        }
        return from;
    }

    // Past the next LF, or the end with the rest of the line still to be skipped.
    const char* pastLf(const char* p, const char* end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        skipping_ = lf == nullptr;
        lineBegun_ = false;
        return skipping_ ? end : static_cast<const char*>(lf) + 1;
    }

    bool lineBegun_ = false; // bytes of a line, or a CR, without its LF yet
    bool skipping_ = false;  // the rest of a line after a byte 26
};

} // namespace platform
