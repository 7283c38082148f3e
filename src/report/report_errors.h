// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace report {

// A failure of the report: the message is what the observer reads, the exit status is 1.
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Neither a log nor a journal for the month: for the command a failure, for a view of the
// month in progress an empty month.
class NothingToRead : public ReportError {
public:
    using ReportError::ReportError;
};

} // namespace report
