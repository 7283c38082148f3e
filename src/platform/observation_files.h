// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <string>
#include <string_view>

namespace platform {

// The names and first lines of the files the observation writes, here once for their writers
// and their readers alike. A name is of a local date, its numbers without leading zeros.

// The three logs: Log2024_3_5.vx.log, 202435.vx.log and DayLog2024_3_5.vx.log for 5 March 2024.
std::string registrationLogName(const LocalTime& date);
std::string samplingLogName(const LocalTime& date);
std::string daySummaryName(const LocalTime& date);

// The observation journal, Journal2024_3_5.csv, and its first line (without its CR LF).
std::string journalName(const LocalTime& date);
inline constexpr std::string_view journalHeader = "utc,local,event,seconds,registrations";

// The detector's echoes, Detections2024_3_5.csv, and their first line (without its CR LF). The
// last two columns, an echo's Doppler shift and drift, came with the beacon's IQ; the files
// written before them have the shorter first line and rows of five fields.
std::string detectionsFileName(const LocalTime& date);
inline constexpr std::string_view detectionsHeader =
    "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s";
inline constexpr std::string_view detectionsHeaderWithoutDoppler =
    "utc,local,seconds,peak_hz,snr_db";

} // namespace platform
