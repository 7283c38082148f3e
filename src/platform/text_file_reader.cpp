// SPDX-License-Identifier: MIT
#include "platform/text_file_reader.h"

#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/mapped_text.h"
#include "platform/regular_file.h"
#include "platform/special_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t readSize = 1 << 20;

bool folderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder a name lies in; "." for a bare name.
std::string folderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : name.substr(0, slash);
}

[[noreturn]] void fail(int error, const std::string& name) {
    switch (error) {
    case ENOENT:
        throw InOutError(folderExists(folderOf(name)) ? "File not found" : "Invalid filename");
    case ENOTDIR:
        throw InOutError("Invalid filename");
    case EMFILE:
    case ENFILE:
        throw InOutError("Too many open files");
    case EACCES:
    case EPERM:
        throw InOutError("File access denied");
    default:
        throw InOutError("I/O error " + std::to_string(error));
    }
}

// A folder, a named pipe, a device or a socket is refused with its reason, never read.
int openShared(const std::string& name) {
    try {
        return openRegularFile(name, O_RDONLY);
    } catch (const NotAFileError& e) {
        throw InOutError(e.what());
    } catch (const std::system_error& e) {
        fail(e.code().value(), name);
    }
}

#if defined(__x86_64__)
// For each set of dropped bytes among eight, the byte shuffle that packs the others.
struct PackTable {
    std::array<std::array<std::uint8_t, 8>, 256> order{};
    constexpr PackTable() {
        for (unsigned dropped = 0; dropped < 256; ++dropped) {
            unsigned kept = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if ((dropped >> i & 1) == 0) {
                    order[dropped][kept++] = static_cast<std::uint8_t>(i);
                }
            }
            while (kept < 8) {
                order[dropped][kept++] = 0x80;
            }
        }
    }
};
constexpr PackTable packTable;

struct Packed {
    char* end;
    std::size_t rows;       // LFs among the bytes
    std::size_t upToLastLf; // bytes kept up to the last of them and with it
};

// How many bytes are kept up to byte at and with it.
[[gnu::target("popcnt")]] inline std::size_t keptUpTo(const Specials& found, int at) {
    const std::uint64_t upTo = ~std::uint64_t(0) >> (63 - at);
    return static_cast<std::size_t>(at + 1 - std::popcount(found.cr & upTo));
}

// The 64 bytes at from without their CRs, at out, which has room for 8 bytes more than that.
[[gnu::target("ssse3,popcnt")]] Packed packWithoutCrs(const char* from, const Specials& found,
                                                      char* out) {
    // The bytes kept of each eight (bits counted in each byte), and before each eight: the
    // stores do not wait on one another.
    std::uint64_t dropped = found.cr - (found.cr >> 1 & 0x5555555555555555);
    dropped = (dropped & 0x3333333333333333) + (dropped >> 2 & 0x3333333333333333);
    dropped = (dropped + (dropped >> 4)) & 0x0f0f0f0f0f0f0f0f;
    const std::uint64_t before = (0x0808080808080808 - dropped) * 0x0101010101010101 << 8;
    for (int i = 0; i < 8; ++i) {
        const auto crs = static_cast<std::uint8_t>(found.cr >> (8 * i));
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + 8 * i));
        const __m128i order =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packTable.order[crs].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (before >> (8 * i) & 0xff)),
                         _mm_shuffle_epi8(bytes, order));
    }
    const auto kept = static_cast<std::size_t>(64 - std::popcount(found.cr));
    if (found.lf == 0) {
        return {out + kept, 0, 0};
    }
    return {out + kept, static_cast<std::size_t>(std::popcount(found.lf)),
            keptUpTo(found, 63 - std::countl_zero(found.lf))};
}

// Which byte of the 64 is the nth LF (from 1) among them.
[[gnu::target("popcnt")]] inline int nthLf(std::uint64_t lf, std::size_t nth) {
    for (; nth > 1; --nth) {
        lf &= lf - 1;
    }
    return std::countr_zero(lf);
}

const bool canPack =
    (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"));
#endif

// Splits bytes, arriving in pieces of at most readSize, into rows by the line rules, writing the
// rows straight into the rows' buffer. The state lives in locals while a piece is split, where
// the compiler keeps it in registers: stores into the buffer might change any member.
class LineSplitter {
public:
    explicit LineSplitter(RowStore& rows) : rows_(rows) {
        // As many as a piece can ask for, so that noting one never allocates.
        marks_.reserve(readSize / 64 + 2);
    }

    // False once the text has ended; later bytes do not count. The piece may be read up to 63
    // bytes past its end.
    bool feed(const char* p, const char* const end) {
        // The rows' bytes never outgrow the piece's; a row of up to 16 bytes is copied as one
        // block of 16.
        char* const first = rows_.tail(static_cast<std::size_t>(end - p) + 16);
        Piece piece{first,      first,    rows_.bytes(),    rows_.size(),
                    0,          0,        rows_.rowsLeft(), rows_.lastMark(),
                    lineBegun_, skipping_};
        marks_.clear();
        const bool going = split(piece, p, end);
        lineBegun_ = piece.lineBegun;
        skipping_ = piece.skipping;
        take(piece);
        return going;
    }

    // The end of the file ends a line that has begun.
    void finish() {
        if (lineBegun_) {
            rows_.endRow();
        }
    }

private:
    struct Piece {
        char* const first;
        char* out;
        const std::size_t offset;   // of first in the rows' bytes
        const std::size_t firstRow; // the number of the row being read
        std::size_t rowsEnded;
        std::size_t lastRowEnd; // in the rows' bytes, once a row has ended
        const std::size_t rowsLeft;
        RowStore::Mark mark;
        bool lineBegun; // bytes of a line without its LF yet
        bool skipping;  // the rest of a line after a byte 26
    };

    [[gnu::always_inline]] bool split(Piece& piece, const char* p, const char* const end) {
        // Bytes from run on are row bytes still to be appended.
        const char* run = p;
        for (const char* block = p; block < end; block += 64) {
            const Specials found = specialBytes(block);
            if (end - block >= 64 && packed(piece, found, run, block)) {
                run = block + 64;
                continue;
            }
            std::uint64_t bits = found.lf | found.cr | found.sub;
            if (end - block < 64) {
                bits &= (std::uint64_t(1) << (end - block)) - 1;
            }
            for (; bits != 0; bits &= bits - 1) {
                const int at = std::countr_zero(bits);
                const char* const q = block + at;
                if (piece.skipping) {
                    piece.skipping = *q != '\n';
                } else {
                    append(piece, run, q);
                    if (*q == '\r' && at < 63 && q[1] == '\n') {
                        // A CR LF ending, both at once.
                        endRow(piece);
                        bits &= bits - 1;
                        run = q + 2;
                        continue;
                    }
                    if (*q == '\r') {
                        piece.lineBegun = true;
                    } else if (*q == '\n' || piece.lineBegun) {
                        endRow(piece);
                        piece.skipping = *q == endOfText;
                    } else {
                        return false;
                    }
                }
                run = q + 1;
            }
        }
        if (!piece.skipping) {
            append(piece, run, end);
        }
        return true;
    }

    // A whole block of 64 bytes with no 26 in it, outside a skipped rest of line, that sets no
    // mark and that the rows can take: its bytes but the CRs go to the rows as they stand, their
    // LFs ending the rows, with no work for each row. False when the block is not such a one;
    // the row bytes before it have been appended then.
    [[gnu::always_inline]] bool packed(Piece& piece, const Specials& found, const char*& run,
                                       const char* block) {
#if defined(__x86_64__)
        if (!canPack || found.sub != 0 || piece.skipping) {
            return false;
        }
        append(piece, run, block);
        run = block;
        char* const start = piece.out;
        const Packed packed = packWithoutCrs(block, found, start);
        const std::size_t startOffset =
            piece.offset + static_cast<std::size_t>(start - piece.first);
        const std::size_t endOffset = startOffset + static_cast<std::size_t>(packed.end - start);
        const std::size_t row = piece.firstRow + piece.rowsEnded;
        if (piece.rowsLeft - piece.rowsEnded < packed.rows ||
            endOffset - piece.mark.offset >= RowStore::bytesPerMark) {
            return false;
        }
        // A mark falls on the row after the block's nth LF, at most one a block.
        const std::size_t nth = piece.mark.firstRow + RowStore::rowsPerMark - row;
        if (nth <= packed.rows) {
            piece.mark = {row + nth, startOffset + keptUpTo(found, nthLf(found.lf, nth))};
            marks_.push_back(piece.mark);
        }
        piece.out = packed.end;
        if (packed.rows != 0) {
            piece.lastRowEnd = startOffset + packed.upToLastLf;
            piece.rowsEnded += packed.rows;
            piece.lineBegun = found.lf >> 63 == 0;
        } else {
            piece.lineBegun = true;
        }
        return true;
#else
        static_cast<void>(piece);
        static_cast<void>(found);
        static_cast<void>(run);
        static_cast<void>(block);
        return false;
#endif
    }

    [[gnu::always_inline]] static void append(Piece& piece, const char* from, const char* to) {
        const auto count = static_cast<std::size_t>(to - from);
        if (count == 0) {
            return;
        }
        if (count <= 16) {
            std::memcpy(piece.out, from, 16);
        } else {
            std::memcpy(piece.out, from, count);
        }
        piece.out += count;
        piece.lineBegun = true;
    }

    [[gnu::always_inline]] void endRow(Piece& piece) {
        if (piece.rowsEnded == piece.rowsLeft) {
            refuse(static_cast<std::size_t>(piece.out - piece.first), piece.rowsEnded,
                   piece.lastRowEnd);
        }
        *piece.out++ = '\n';
        ++piece.rowsEnded;
        piece.lineBegun = false;
        const std::size_t row = piece.firstRow + piece.rowsEnded;
        const std::size_t offset = piece.offset + static_cast<std::size_t>(piece.out - piece.first);
        piece.lastRowEnd = offset;
        if (RowStore::markDue(piece.mark, row, offset)) {
            piece.mark = {row, offset};
            marks_.push_back(piece.mark);
        }
    }

    // The piece's rows into the store, and its bytes of the row being read.
    void take(const Piece& piece) {
        rows_.take(static_cast<std::size_t>(piece.out - piece.first), piece.rowsEnded,
                   piece.lastRowEnd, marks_);
    }

    // The rows so far stay; the store refuses the next.
    [[gnu::noinline]] void refuse(std::size_t count, std::size_t rowsEnded,
                                  std::size_t lastRowEnd) {
        rows_.take(count, rowsEnded, lastRowEnd, marks_);
        rows_.endRow();
    }

    RowStore& rows_;
    bool lineBegun_ = false;
    bool skipping_ = false;
    std::vector<RowStore::Mark> marks_; // set while splitting a piece
};

// Finds the rows of a mapped text by reading its bytes once, as the floor of reading a file
// does: where each row's line begins every so many rows (the store's marks) and where the text
// ends, the rows' bytes left where they lie. Only the LFs and a byte 26 first on a line decide
// that; the CRs and the rest of a line after a 26 are the rows' own business (MappedText::row).
class LineIndexer {
public:
    LineIndexer(std::size_t firstRow, std::size_t rowsLeft, std::size_t size)
        : rowsLeft_(rowsLeft), firstRow_(firstRow), mark_{firstRow, 0} {
        // A mark every 64 rows of ten bytes, a clock text's line, without growing.
        marks_.reserve(size / (10 * RowStore::rowsPerMark) + 16);
    }

    // The bytes from..from + count at offset of the text, which may be read up to 63 bytes past
    // their end. False once the text has ended or the rows are full.
    bool feed(const char* from, std::size_t count, std::size_t offset) {
        for (std::size_t at = 0; at < count && going_; at += 64) {
            const std::size_t valid = std::min<std::size_t>(64, count - at);
            block(lineBytes(from + at), valid, offset + at);
        }
        return going_;
    }

    // The end of the bytes read at offset: a line begun there is the last row. True when the
    // store could not take it, or took no more rows before.
    bool finish(std::size_t offset) {
        if (going_) {
            end_ = offset;
        }
        if (!full_ && end_ > lastLineEnd_) {
            if (rows_ == rowsLeft_) {
                full_ = true;
            } else {
                ++rows_;
            }
        }
        if (full_) {
            end_ = lastLineEnd_;
        }
        return full_;
    }

    // The text ends where a failed read broke it off; a line begun before is dropped.
    void breakOff() {
        going_ = false;
        end_ = lastLineEnd_;
    }

    std::size_t rows() const { return rows_; }
    std::size_t end() const { return end_; }
    std::span<const RowStore::Mark> marks() const { return marks_; }

private:
    struct Lines {
        std::uint64_t lf;
        std::uint64_t sub;
    };

    // Of the 64 bytes from p on.
    static Lines lineBytes(const char* p) {
#if defined(__SSE2__)
        Lines found{0, 0};
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const auto bits = [&](char c) {
                return std::uint64_t(static_cast<std::uint16_t>(
                           _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))))
                       << (16 * i);
            };
            found.lf |= bits('\n');
            found.sub |= bits(endOfText);
        }
        return found;
#else
        const Specials found = specialBytes(p);
        return {found.lf, found.sub};
#endif
    }

    // Of the 64 bytes at offset, the first valid of them.
    [[gnu::always_inline]] void block(Lines found, std::size_t valid, std::size_t offset) {
        const std::uint64_t mask =
            valid == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << valid) - 1;
        // Bytes that begin a line: after an LF, and the text's first.
        const std::uint64_t starts = (found.lf << 1 | lineStart_) & mask;
        std::uint64_t lf = found.lf & mask;
        if (const std::uint64_t stop = found.sub & starts; stop != 0) {
            const int at = std::countr_zero(stop);
            lf &= (std::uint64_t(1) << at) - 1;
            going_ = false;
            end_ = offset + static_cast<std::size_t>(at);
        }
        lineStart_ = lf >> (valid - 1) & 1;
        if (lf == 0) {
            return;
        }
        // No mark due in the block and room for its rows: only their count.
        const auto count = static_cast<std::size_t>(std::popcount(lf));
        if (rows_ + count < mark_.firstRow - firstRow_ + RowStore::rowsPerMark &&
            rows_ + count <= rowsLeft_ && offset + 64 < mark_.offset + RowStore::bytesPerMark) {
            rows_ += count;
            lastLineEnd_ = offset + 64 - static_cast<std::size_t>(std::countl_zero(lf));
            return;
        }
        for (; lf != 0; lf &= lf - 1) {
            if (rows_ == rowsLeft_) {
                full_ = true;
                going_ = false;
                return;
            }
            ++rows_;
            lastLineEnd_ = offset + static_cast<std::size_t>(std::countr_zero(lf)) + 1;
            if (RowStore::markDue(mark_, firstRow_ + rows_, lastLineEnd_)) {
                mark_ = {firstRow_ + rows_, lastLineEnd_};
                marks_.push_back(mark_);
            }
        }
    }

    const std::size_t rowsLeft_;
    const std::size_t firstRow_;
    RowStore::Mark mark_;
    std::vector<RowStore::Mark> marks_;
    std::size_t rows_ = 0;
    std::size_t lastLineEnd_ = 0; // where the line after the last LF begins
    std::size_t end_ = 0;
    std::uint64_t lineStart_ = 1;
    bool going_ = true;
    bool full_ = false;
};

// Of the rows of a mapped text, read in pieces that stay in the processor's cache while they are
// looked at.
void indexRows(int fd, const std::string& name, std::unique_ptr<MappedText> text, std::size_t size,
               RowStore& rows) {
    LineIndexer lines(rows.size(), rows.rowsLeft(), size);
    const auto buffer = std::make_unique<char[]>(detail::streamReadSize + 64);
    std::size_t offset = 0;
    int error = 0;
    while (offset < size) {
        const ssize_t got =
            ::read(fd, buffer.get(), std::min(detail::streamReadSize, size - offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = errno;
            lines.breakOff();
            break;
        }
        if (got == 0 || !lines.feed(buffer.get(), static_cast<std::size_t>(got), offset)) {
            break;
        }
        offset += static_cast<std::size_t>(got);
    }
    const bool full = lines.finish(offset);
    text->setEnd(lines.end());
    rows.takeMapped(std::move(text), lines.rows(), lines.marks());
    if (error != 0) {
        fail(error, name);
    }
    if (full) {
        detail::refuseRow();
    }
}

} // namespace

std::size_t detail::readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "read");
        }
    }
}

void detail::copyTextRows(int fd, const std::string& name, RowStore& rows) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        rows.reserve(static_cast<std::size_t>(info.st_size) + 16);
    }
    // Room past the bytes read for the splitter's reads ahead.
    const auto buffer = std::make_unique<char[]>(readSize + 64);
    LineSplitter lines(rows);
    try {
        for (;;) {
            const ssize_t got = ::read(fd, buffer.get(), readSize);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail(errno, name);
            }
            if (got == 0 || !lines.feed(buffer.get(), buffer.get() + got)) {
                break;
            }
        }
        lines.finish();
    } catch (...) {
        rows.dropOpenRow();
        throw;
    }
}

bool detail::mapTextRows(int fd, const std::string& name, std::size_t size, RowStore& rows) {
    std::unique_ptr<MappedText> text = MappedText::map(fd, size);
    if (text == nullptr) {
        return false;
    }
    // The mapping holds the open file, and with it its lock, after the close.
    const struct Unlock {
        int fd;
        ~Unlock() { ::flock(fd, LOCK_UN); }
    } unlock{fd};
    indexRows(fd, name, std::move(text), size, rows);
    return true;
}

void readTextRows(const std::string& name, RowStore& rows) {
    const Descriptor file(openShared(name));
    if (!lockWithinWait(file.get(), LOCK_SH)) {
        fail(errno, name);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) >= detail::mapFrom &&
        detail::mapTextRows(file.get(), name, static_cast<std::size_t>(info.st_size), rows)) {
        return;
    }
    detail::copyTextRows(file.get(), name, rows);
}

} // namespace platform
