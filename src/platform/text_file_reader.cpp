#include "platform/text_file_reader.h"

#include "platform/descriptor.h"
#include "platform/errors.h"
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

void readTextRows(const std::string& name, RowStore& rows) {
    const Descriptor file(openShared(name));
    if (!lockWithinWait(file.get(), LOCK_SH)) {
        fail(errno, name);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode)) {
        rows.reserve(static_cast<std::size_t>(info.st_size) + 16);
    }
    // Room past the bytes read for the splitter's reads ahead.
    const auto buffer = std::make_unique<char[]>(readSize + 64);
    LineSplitter lines(rows);
    try {
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer.get(), readSize);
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

} // namespace platform
