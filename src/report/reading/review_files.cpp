// SPDX-License-Identifier: MIT
#include "report/reading/review_files.h"

#include "platform/errors.h"
#include "report/reading/input_file.h"

namespace report {

ReviewsRead readReviews(const std::string& folder, const std::vector<platform::LocalTime>& dates) {
    ReviewsRead read;
    for (const platform::LocalTime& date : dates) {
        const std::string path = core::reviewFilePath(folder, date);
        // As every file the report reads: a regular one, never a pipe that would hold it.
        if (!InputFile::open(path)) {
            continue;
        }
        core::ReviewRead file;
        try {
            file = core::readReviewFile(path);
        } catch (const platform::FileError& e) {
            throw ReportError(e.what());
        }
        ++read.filesRead;
        read.rows.insert(read.rows.end(), file.rows.begin(), file.rows.end());
        for (std::string& fault : file.faults) {
            read.refusals.add(std::move(fault));
        }
    }
    return read;
}

} // namespace report
