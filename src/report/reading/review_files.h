// SPDX-License-Identifier: MIT
#pragma once

#include "core/review_file.h"
#include "platform/clock.h"
#include "report/reading/refusals.h"

#include <string>
#include <vector>

namespace report {

// What the review files of some dates hold.
struct ReviewsRead {
    std::size_t filesRead = 0;
    std::vector<core::ReviewRow> rows; // the files' verdicts, file after file
    // "<path>:<line>: "<text>" is not a review row (...)".
    Refusals refusals;
};

// Reads the review files (core/review_file.h) of the dates that exist in the folder. Throws
// ReportError when one is no regular file or cannot be read.
ReviewsRead readReviews(const std::string& folder, const std::vector<platform::LocalTime>& dates);

} // namespace report
