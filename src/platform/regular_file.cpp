// SPDX-License-Identifier: MIT
#include "platform/regular_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

[[noreturn]] void refuse(mode_t mode) {
    if (S_ISDIR(mode)) {
        throw NotAFileError(std::strerror(EISDIR));
    }
    if (S_ISFIFO(mode)) {
        throw NotAFileError("Is a named pipe, not a file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        throw NotAFileError("Is a device, not a file");
    }
    if (S_ISSOCK(mode)) {
        throw NotAFileError("Is a socket, not a file");
    }
    throw NotAFileError("Is not a regular file");
}

[[noreturn]] void failHere(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

} // namespace

int openRegularFile(const std::string& path, int accessFlags) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        failHere(path);
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(status.st_mode);
    }
    const int fd = ::open(path.c_str(), accessFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        failHere(path);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category(), path);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        refuse(status.st_mode);
    }
    return fd;
}

bool lockWithinWait(int fd, int operation) {
    using Clock = std::chrono::steady_clock;
    // The wait is on another process, so it runs on the real clock, never on the program's
    // clock seam, which tests replace by one that does not wait.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (Clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace platform
