// SPDX-License-Identifier: MIT
#pragma once

#include "core/tally.h"
#include "platform/clock.h"

#include <string>

namespace core {

// Appends the line and CR LF to the named file, creating it when missing. Throws
// platform::FileError when the file can be neither opened nor created, or the line does not fit.
void appendLine(const std::string& line, const std::string& fileName);

// Appends the day summary: for each slot from 0 to curSlot, the clock text of its time, a blank
// and its count, into the summary of the date at its start.
void writeDayLog(const Tally& tally);

} // namespace core
