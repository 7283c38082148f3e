#pragma once

#include "core/tally.h"
#include "platform/clock.h"

#include <string>

namespace core {

// Appends the line and CR LF to the named file, creating it when missing. Throws
// platform::FileError when the file can be neither opened nor created, or the line does not fit.
void appendLine(const std::string& line, const std::string& fileName);

// The names of the three logs for a date, without leading zeros: Log2024_3_5.vx.log,
// 202435.vx.log and DayLog2024_3_5.vx.log for 5 March 2024.
std::string registrationLogName(const platform::LocalTime& date);
std::string samplingLogName(const platform::LocalTime& date);
std::string daySummaryName(const platform::LocalTime& date);
// The observation journal's name by the same rule: Journal2024_3_5.csv.
std::string journalName(const platform::LocalTime& date);

// Appends the day summary: for each slot from 0 to curSlot, the clock text of its time, a blank
// and its count, into the summary of the date at its start.
void writeDayLog(const Tally& tally);

} // namespace core
