#include "platform/text_file_reader.h"

#include "platform/descriptor.h"
#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>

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

int openShared(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(errno, name);
    }
    return fd;
}

// Splits bytes, arriving in pieces of any size, into rows by the line rules.
class LineSplitter {
public:
    explicit LineSplitter(RowStore& rows) : rows_(rows) {}

    // False once the text has ended; later bytes do not count.
    bool feed(const char* begin, const char* end) {
        end_ = end;
        cr_ = find(begin, '\r');
        endOfText_ = find(begin, endOfText);
        const char* p = begin;
        while (p < end && state_ != State::Ended) {
            const char* lf =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = lf == nullptr ? end : lf;
            if (state_ == State::LineStart && *p == endOfText) {
                state_ = State::Ended;
                break;
            }
            if (state_ != State::Skipping) {
                state_ = State::InLine;
                takeRowBytes(p, stop);
            }
            if (lf == nullptr) {
                break;
            }
            if (state_ == State::InLine) {
                rows_.endRow();
            }
            state_ = State::LineStart;
            p = lf + 1;
        }
        return state_ != State::Ended;
    }

    // The end of the file ends a line that has begun.
    void finish() {
        if (state_ == State::InLine) {
            rows_.endRow();
        }
    }

private:
    enum class State { LineStart, InLine, Skipping, Ended };

    // The first byte c from p on in the piece being fed, or the piece's end.
    const char* find(const char* p, char c) const {
        const void* at = std::memchr(p, c, static_cast<std::size_t>(end_ - p));
        return at == nullptr ? end_ : static_cast<const char*>(at);
    }

    // Bytes of one line before its LF: CRs dropped, a byte 26 ends the row. The next CR and
    // byte 26 of the piece are searched for only once they are passed, so each byte of the
    // piece is looked at about once whatever the lines' lengths.
    void takeRowBytes(const char* p, const char* stop) {
        for (;;) {
            if (cr_ < p) {
                cr_ = find(p, '\r');
            }
            if (endOfText_ < p) {
                endOfText_ = find(p, endOfText);
            }
            const char* mark = std::min({cr_, endOfText_, stop});
            if (mark != p) {
                rows_.extend(std::string_view(p, static_cast<std::size_t>(mark - p)));
            }
            if (mark == stop) {
                return;
            }
            if (mark == endOfText_) {
                rows_.endRow();
                state_ = State::Skipping;
                return;
            }
            p = mark + 1;
        }
    }

    RowStore& rows_;
    State state_ = State::LineStart;
    const char* end_ = nullptr;       // of the piece being fed
    const char* cr_ = nullptr;        // the piece's next CR, or its end
    const char* endOfText_ = nullptr; // the piece's next byte 26, or its end
};

} // namespace

void readTextRows(const std::string& name, RowStore& rows) {
    const Descriptor file(openShared(name));
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) {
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
