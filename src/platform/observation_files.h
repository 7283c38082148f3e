// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <optional>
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

// The detector's echoes, Detections2024_3_5.csv, and their first line (without its CR LF).
std::string detectionsFileName(const LocalTime& date);
inline constexpr std::string_view detectionsHeader = "utc,local,seconds,peak_hz,snr_db";

// The verdicts of the observer's review of a night's echoes, Review2024_3_5.csv, and their
// first line (without its CR LF).
std::string reviewFileName(const LocalTime& date);
inline constexpr std::string_view reviewHeader = "utc,source,verdict";

// The receiver's sound kept while listening, one file a local hour: Sound2024_3_5_21.flac for
// the hour from 21:00 on 5 March 2024, its hour in two digits so that a day's files sort by it.
// The sound of an hour begun again (after Стоп and Старт, a restart of the program, the sound
// card back) goes on in parts of their own, Sound2024_3_5_21_2.flac, _3 and so on: a FLAC file
// cannot be appended to. The date, hour and part are the fields of `hour` but its minutes.
std::string soundFileName(const LocalTime& hour, int part = 1);
// The hour and part a name of that form gives (minutes, seconds 0); none for any other name.
struct SoundFileHour {
    LocalTime hour;
    int part = 1;
};
std::optional<SoundFileHour> readSoundFileName(std::string_view name);

// The evidence of an echo, named by its start in UT without the colons that some file systems
// refuse: 2026-12-21T18-07-41.005Z for one at 18:07:41.005 UT, with ".wav" for its sound and
// ".png" for its spectrogram. ms: milliseconds since 1970 UT.
std::string evidenceName(std::int64_t ms);

} // namespace platform
