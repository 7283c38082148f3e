#pragma once

#include "platform/special_bytes.h"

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
class RowScanner {
public:
    // False once the text has ended; the piece's later bytes and any later piece do not count.
    template <typename Part> bool feed(const char* const p, const char* const end, Part& part) {
        // The row's bytes from run on are still to be handed over; a special byte before run
        // has been dealt with.
        const char* run = skipping_ ? pastLf(p, end) : p;
        std::uint64_t crLfAcross = 0; // the block before ended in a CR whose LF is this one's first
        for (const char* block = p; block < end; block += 64) {
            const Specials found = specialsAt(block, end);
            // A CR right before an LF is part of the ending; the LF knows it.
            std::uint64_t crLf = found.cr & (found.lf >> 1);
            if (found.cr >> 63 != 0 && end - block > 64 && block[64] == '\n') {
                crLf |= std::uint64_t(1) << 63;
            }
            const std::uint64_t crBefore = found.cr << 1 | crLfAcross;
            crLfAcross = crLf >> 63;
            if (found.sub == 0 && found.cr == crLf && run <= block) {
                // Only line ends, each a LF or a CR LF: no byte to look at.
                for (std::uint64_t bits = found.lf; bits != 0; bits &= bits - 1) {
                    const int at = std::countr_zero(bits);
                    const char* const q = block + at;
                    const auto cr = static_cast<std::ptrdiff_t>(crBefore >> at & 1);
                    part(std::string_view(run, static_cast<std::size_t>(q - cr - run)), true);
                    run = q + 1;
                }
                lineBegun_ = lineBegun_ && found.lf == 0;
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
                    part(std::string_view(run, static_cast<std::size_t>(rowEnd - run)), true);
                    lineBegun_ = false;
                    run = q + 1;
                } else if (*q == '\r') {
                    if (q != run) {
                        part(std::string_view(run, static_cast<std::size_t>(q - run)), false);
                    }
                    lineBegun_ = true;
                    run = q + 1;
                } else if (!lineBegun_ && q == run) {
                    return false;
                } else {
                    part(std::string_view(run, static_cast<std::size_t>(q - run)), true);
                    run = pastLf(q + 1, end);
                }
            }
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
