// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A path that names something other than a regular file. The message is the reason, worded as
// the system's own texts are: "Is a directory" (the system's text), "Is a named pipe, not a
// file", "Is a device, not a file", "Is a socket, not a file".
class NotAFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the file that the path names, symbolic links followed, with the access flags given
// (O_RDONLY, or O_RDWR | O_APPEND, with O_NOFOLLOW or not), and never blocks on what it names.
// Anything but a regular file is refused before it is opened, so that no device is ever opened and
// no read waits on a named pipe for a writer that never comes; what may have taken its place
// between that look and the open is opened without blocking and refused through the descriptor. The
// descriptor returned blocks as usual and is closed on exec; the caller closes it. Throws
// NotAFileError for a folder, a named pipe, a device or a socket, and std::system_error with the
// system's error number when the system refuses the path (ENOENT for a missing file and for a link
// to one).
int openRegularFile(const std::string& path, int accessFlags);

// How long a lock held by another process is waited for. Others hold a log's lock for one write,
// a few microseconds, so tens of milliseconds cover a holder that the system has put aside on a
// busy machine; and the wait stays below the chart's 55 ms tick, so that the window never stands
// still for longer than one tick while it waits.
inline constexpr int lockWaitMilliseconds = 50;

// Takes the flock (LOCK_SH or LOCK_EX) on the descriptor, waiting up to lockWaitMilliseconds
// while another process holds a lock that excludes it. False, with errno set (EWOULDBLOCK when
// the other still holds it), when it could not be had.
bool lockWithinWait(int fd, int operation);

} // namespace platform
