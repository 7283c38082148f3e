// SPDX-License-Identifier: MIT
#pragma once

#include "report/counting/month_request.h"
#include "report/sending/ftp_upload.h"

#include <atomic>
#include <string>
#include <vector>

namespace report {

// The month's pair made afresh as the request counts it, with the station of the settings file,
// written beside the logs as the command writes it, and sent by FTP to the station's server (see
// uploadFiles, also for `cancel`). Returns the addresses sent. Throws ReportError naming what
// failed; the files already on the server stay as they were. Touches nothing the running
// program's own thread uses, so it may run on a thread of its own.
std::vector<std::string> sendMonth(const MonthRequest& request, const std::string& settingsFile,
                                   const std::string& netrcFile, const UploadLimits& limits = {},
                                   const std::atomic<bool>* cancel = nullptr);

} // namespace report
