#include "platform/text_file_reader.h"

#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/regular_file.h"

#include <cerrno>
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

constexpr char endOfText = 26;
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

// Whether any of the eight bytes of a word is below 27, where LF, CR and byte 26 lie.
bool anyBelow27(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    return ((word - ones * 27) & ~word & ones * 0x80) != 0;
}

// Splits bytes, arriving in pieces of at most readSize, into rows by the line rules. A piece's
// row bytes and row ends are gathered first and handed to the rows in one call: a log's lines are
// a few bytes long, and a call for each would cost more than its bytes. Eight bytes none of which
// can end or leave out anything are copied at once.
class LineSplitter {
public:
    explicit LineSplitter(RowStore& rows)
        : rows_(rows), out_(std::make_unique_for_overwrite<char[]>(readSize)) {}

    // False once the text has ended; later bytes do not count.
    bool feed(const char* p, const char* end) {
        char* const first = out_.get();
        char* out = first;
        ends_.clear();
        if (skipping_) {
            p = pastLine(p, end);
        }
        // Where the line being read began in this piece; before the piece when null.
        const char* lineBegin = lineBegun_ ? nullptr : p;
        while (p < end) {
            std::uint64_t word;
            if (end - p >= 8 && (std::memcpy(&word, p, 8), !anyBelow27(word))) {
                std::memcpy(out, &word, 8);
                out += 8;
                p += 8;
                continue;
            }
            const char c = *p;
            if (c == '\n') {
                ends_.push_back(static_cast<std::uint32_t>(out - first));
                lineBegin = ++p;
            } else if (c == endOfText) {
                if (p == lineBegin) {
                    ended_ = true;
                    break;
                }
                ends_.push_back(static_cast<std::uint32_t>(out - first));
                p = pastLine(p, end);
                lineBegin = p;
            } else {
                if (c != '\r') {
                    *out++ = c;
                }
                ++p;
            }
        }
        lineBegun_ = !ended_ && !skipping_ && lineBegin != end;
        rows_.extend(std::string_view(first, static_cast<std::size_t>(out - first)), ends_);
        return !ended_;
    }

    // The end of the file ends a line that has begun.
    void finish() {
        if (lineBegun_) {
            rows_.endRow();
        }
    }

private:
    // Past the next LF, or at the end with the rest of the line still to be skipped.
    const char* pastLine(const char* p, const char* end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        skipping_ = lf == nullptr;
        return skipping_ ? end : static_cast<const char*>(lf) + 1;
    }

    RowStore& rows_;
    bool lineBegun_ = false; // bytes of a line without its LF yet
    bool skipping_ = false;  // the rest of a line after a byte 26
    bool ended_ = false;
    std::unique_ptr<char[]> out_;     // the row bytes of the piece being fed
    std::vector<std::uint32_t> ends_; // and where its rows end in them
};

} // namespace

void readTextRows(const std::string& name, RowStore& rows) {
    const Descriptor file(openShared(name));
    if (!lockWithinWait(file.get(), LOCK_SH)) {
        fail(errno, name);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode)) {
        rows.reserve(static_cast<std::size_t>(info.st_size));
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(readSize);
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
