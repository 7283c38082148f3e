// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace report {

// Where the FTP password is kept: .netrc in the home folder ($HOME, else the user's entry in
// the system's user list).
std::string netrcPath();

// The password file as libcurl may read it: a regular file of this user that no one else may
// read or change. Throws ReportError saying what is wrong and how to mend it: missing (with
// the line to write), no regular file, another user's, or open to others (with its mode).
void checkNetrc(const std::string& path);

} // namespace report
