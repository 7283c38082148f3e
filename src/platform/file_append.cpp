// SPDX-License-Identifier: MIT
#include "platform/file_append.h"

#include "platform/atomic_file.h"
#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/link_rule.h"
#include "platform/regular_file.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void fail(const char* what, const std::string& name, const std::string& cause) {
    throw FileError(std::string(what) + " \"" + shownText(fullPath(name)) + "\". " + cause);
}

[[noreturn]] void fail(const char* what, const std::string& name, int error) {
    fail(what, name, std::strerror(error));
}

// The file that the name stands for, never opened for anything but appending to a regular file,
// and never found missing and present in turn without end: a link to a missing file makes the
// plain open say "missing" and the exclusive creation say "there" for as long as it stands.
int openForAppend(const std::string& name, bool& created) {
    created = false;
    for (int tries = 0;; ++tries) {
        try {
            // The links followed by the writers' rule, and the file at their end opened as no
            // link, so that a link put there meanwhile is not followed either.
            return openRegularFile(followWritableLinks(name), O_RDWR | O_APPEND | O_NOFOLLOW);
        } catch (const NotAFileError& e) {
            fail("Cannot open file", name, e.what());
        } catch (const std::system_error& e) {
            if (e.code().value() != ENOENT) {
                fail("Cannot open file", name, causeOf(e));
            }
        }
        const int made =
            ::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made >= 0) {
            created = true;
            return made;
        }
        if (errno != EEXIST) {
            fail("Cannot create file", name, errno);
        }
        // EEXIST: another process has just created it, and the open finds it the next time; or
        // the name is a link to a missing file, which is not followed to create a file elsewhere.
        struct stat status {};
        if (::lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            fail("Cannot create file", name, "Is a symbolic link to a missing file");
        }
        if (tries > 0) {
            fail("Cannot create file", name, EEXIST);
        }
    }
}

// The file opened for appending and locked. One that its creator removed again while this waited
// for the lock (its first write failed, see appendToFile) is opened anew, as the name now stands.
Descriptor openLocked(const std::string& name, bool& created) {
    for (;;) {
        Descriptor file(openForAppend(name, created));
        struct stat status {};
        if (!lockWithinWait(file.get(), LOCK_EX) || ::fstat(file.get(), &status) != 0) {
            fail("Cannot open file", name, errno);
        }
        if (status.st_nlink > 0) {
            return file;
        }
    }
}

// A file this call created and could not write even its first line into is removed, so that a
// full disk leaves no empty file behind; under the lock, and only while the name still stands
// for it.
void removeEmptyCreated(int fd, const std::string& name) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && opened.st_size == 0 && ::lstat(name.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlink(name.c_str());
    }
}

// What goes before the bytes, read under the lock: the header into an empty file, and the end of
// a last line that a kill or a power loss cut short in the middle of a write, so that the
// fragment stands as a line of its own and every later line is whole. Nothing is taken away: a
// file edited by hand may end without a line end, and its last line stays as it was typed.
std::string_view leadFor(int fd, const std::string& name, std::string_view header) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        fail("Cannot write file", name, errno);
    }
    if (status.st_size == 0) {
        return header;
    }
    char last = '\n';
    if (::pread(fd, &last, 1, status.st_size - 1) < 0) {
        fail("Cannot write file", name, errno);
    }
    return last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
}

} // namespace

std::string fullPath(const std::string& name) {
    if (name.starts_with('/')) {
        return name;
    }
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        return name;
    }
    return std::string(buffer) + "/" + name;
}

void appendToFile(const std::string& name, std::string_view line, std::string_view header) {
    bool created = false;
    const Descriptor file = openLocked(name, created);
    const std::string_view before = leadFor(file.get(), name, header);
    const std::string joined = before.empty() ? std::string() : std::string(before).append(line);
    const std::string_view bytes = before.empty() ? line : std::string_view(joined);
    const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
    if (written == static_cast<ssize_t>(bytes.size())) {
        return;
    }
    int cause = written < 0 ? errno : ENOSPC;
    std::size_t stored = written > 0 ? static_cast<std::size_t>(written) : 0;
    if (written > 0) {
        // A short write stops at the limit; the rest, tried once, tells why or goes through.
        const std::size_t done = static_cast<std::size_t>(written);
        const ssize_t rest = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (rest == static_cast<ssize_t>(bytes.size() - done)) {
            return;
        }
        cause = rest < 0 ? errno : ENOSPC;
        stored += rest > 0 ? static_cast<std::size_t>(rest) : 0;
    }
    // In append mode a write that stored bytes leaves the offset at their end. One that stored
    // nothing leaves it at 0, where a truncation would take the whole file: nothing to undo.
    if (stored > 0) {
        const off_t end = ::lseek(file.get(), 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(file.get(), end - static_cast<off_t>(stored)) != 0) {
            cause = errno;
        }
    }
    if (created) {
        removeEmptyCreated(file.get(), name);
    }
    fail("Cannot write file", name, cause);
}

// Like the appends, only a regular file is opened: a read never waits on a named pipe.
std::string readWholeFile(const std::string& name) {
    int fd = -1;
    try {
        fd = openRegularFile(name, O_RDONLY);
    } catch (const NotAFileError& e) {
        fail("Cannot open file", name, e.what());
    } catch (const std::system_error& e) {
        if (e.code().value() == ENOENT) {
            return {};
        }
        fail("Cannot open file", name, e.code().value());
    }
    const Descriptor file(fd);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("Cannot open file", name, errno);
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

void replaceWholeFile(const std::string& name, std::string_view bytes) {
    try {
        replaceFile(name, bytes);
    } catch (const std::system_error& e) {
        fail("Cannot create file", name, causeOf(e));
    }
}

} // namespace platform
