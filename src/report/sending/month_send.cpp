// SPDX-License-Identifier: MIT
#include "report/sending/month_send.h"

#include "report/network/month_files.h"
#include "report/network/output_files.h"

namespace report {

std::vector<std::string> sendMonth(const MonthRequest& request, const std::string& settingsFile,
                                   const std::string& netrcFile, const UploadLimits& limits,
                                   const std::atomic<bool>* cancel) {
    const Station station = readStation(settingsFile, request.count);
    // The station is read and the month counted before this pair exists, so an exception from
    // either ends the send before the folder is written or the server is reached.
    const std::vector<OutputFile> pair =
        uploadedFiles(monthFiles(station, countMonthFiles(request), false));
    // When the upload then fails, the new pair stays in the logs folder.
    writeOutputFiles(request.logsFolder, pair);
    return uploadFiles(station.ftp, pair, netrcFile, limits, cancel);
}

} // namespace report
