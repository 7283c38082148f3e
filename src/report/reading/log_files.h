// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "report/month.h"

#include <string>
#include <vector>

namespace report {

// The local dates whose files a month's report reads: every date of the month and the day
// either side (a local day and a UT day differ), in order.
std::vector<platform::LocalTime> datesToRead(const Month& month);

// The path of a file of the folder, as messages show it.
std::string pathIn(const std::string& folder, const std::string& name);

// Throws ReportError when the folder of the logs is missing.
void checkLogFolder(const std::string& folder);

} // namespace report
