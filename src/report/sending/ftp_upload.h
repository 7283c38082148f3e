// SPDX-License-Identifier: MIT
#pragma once

#include "report/network/output_files.h"
#include "report/station/station.h"

#include <atomic>
#include <string>
#include <vector>

namespace report {

// How long a send may wait on the server before it gives up.
struct UploadLimits {
    long connectSeconds = 30;  // to reach it
    long responseSeconds = 60; // for each of its answers
    long stallSeconds = 60;    // with less than a byte a second going through
    long totalSeconds = 600;   // for the whole send
};

// Sends the files by FTP into the target's folder (made when missing): each under
// "<name>.part" first, and only once all are there, each renamed to its name, so a send that
// fails on the way leaves the files sent before as they were. A server that refuses the
// renames gets the files under their names instead, and the ".part" files are removed.
//
// The user's password comes from the netrc file (machine = the server's host), which is
// checked first (see checkNetrc) and read by libcurl; it is never logged or shown. The
// connection goes over TLS as target.tls says (AUTH TLS, with the server's certificate checked
// against the system's authorities, or against trustedCertificates, a PEM file, when given):
// required, a server that refuses it gets nothing, not even the login; if-offered, a server
// without it gets the login and the files in the clear; never, plain FTP. Safe to call from any
// thread.
//
// Returns the addresses of the files sent ("ftp://host/folder/name", no user). Throws
// ReportError when the server or the user is not set, and "cannot send <name> to
// ftp://<server>/<folder>: <why>" naming what failed: no server, a refused login, a timeout,
// a file the server refused (a full disk), a server without TLS when it is required. A send stops,
// failing, within a second of `cancel` becoming true.
std::vector<std::string> uploadFiles(const FtpTarget& target, const std::vector<OutputFile>& files,
                                     const std::string& netrcFile, const UploadLimits& limits = {},
                                     const std::atomic<bool>* cancel = nullptr,
                                     const std::string& trustedCertificates = {});

} // namespace report
