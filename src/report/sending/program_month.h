#pragma once

#include "platform/ut_time.h"
#include "report/command/report.h"
#include "report/month.h"
#include "report/sending/ftp_upload.h"

#include <string>
#include <vector>

namespace report {

// What the running program asks of the report: the month of its own logs and journals (in the
// current folder), its own settings file, the system's zone and the report's defaults. Each
// call stands alone and touches nothing the program's own thread uses, so it may run on a
// thread of its own.

// The UT month of the instant.
Month monthOf(platform::UtInstant instant);

// The month counted with the hours after `now` still to come; a month without a log or a
// journal yet is an empty one. Refused lines are left out (the command lists them). Throws
// ReportError when a file cannot be read.
CountedMonth programMonth(const Month& month, platform::UtInstant now);

// The month's pair made afresh from the logs, the journals and the station's settings, written
// beside the logs as the command writes it, and sent by FTP to the station's server (see
// uploadFiles, also for `cancel`). Returns the addresses sent. Throws ReportError naming what
// failed; the files already on the server stay as they were.
std::vector<std::string> sendProgramMonth(const Month& month, platform::UtInstant now,
                                          const std::string& netrcFile,
                                          const UploadLimits& limits = {},
                                          const std::atomic<bool>* cancel = nullptr);

} // namespace report
