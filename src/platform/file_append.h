// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The full path a name resolves to now: relative names against the current folder.
std::string fullPath(const std::string& name);

// Appends the bytes to the named file in one write, creating the file when it is missing. The
// file is held under an exclusive lock for the length of the call, and closed again before
// returning; another process that holds the lock (a second instance of the program appending
// to the same log) is waited for up to lockWaitMilliseconds. A write that stores less than asked
// is undone, so the file never holds part of the bytes, and a file the call created is removed
// again when nothing could be written into it (a full disk leaves no empty file). Only a regular file is appended to: a
// folder, a named pipe, a device or a socket of that name (or a link to one) is refused before
// it is opened, and a link to a missing file is not followed to create one. A link of another
// user in a folder that others may write is not followed at all (see link_rule.h).
// Throws FileError: "Cannot open file "<path>". <cause>" when the file exists but cannot be
// opened or locked, or is no regular file; "Cannot create file "<path>". <cause>" when it is
// missing and cannot be created, or is a link to a missing file; "Cannot write file "<path>".
// <cause>" when the bytes do not all fit.
// A file found empty under the lock gets `header` first, in the same write: a file's first line
// is there whoever appends first. A file whose last byte is no LF (a write cut short by a kill or
// a power loss, or a file edited by hand) first gets its last line ended with CR LF (LF after a
// CR), in the same write: the fragment stays as a line of its own and the new line starts a line.
void appendToFile(const std::string& name, std::string_view bytes, std::string_view header = {});

// The whole content of the named file; empty when it does not exist. Throws FileError "Cannot
// open file "<path>". <cause>" when it exists and cannot be read, or is no regular file.
std::string readWholeFile(const std::string& name);

// Replaces the named file as a whole with the bytes, through FileReplacement (a crash leaves
// the old content or the new one). Throws FileError "Cannot create file "<path>". <cause>".
void replaceWholeFile(const std::string& name, std::string_view bytes);

} // namespace platform
