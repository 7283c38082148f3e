// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/ut_time.h"
#include "report/month.h"
#include "report/reading/refusals.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace report {

// What reading a month's detections files found besides their echoes.
struct DetectionsRead {
    std::size_t filesRead = 0;
    std::size_t rowsRead = 0; // lines read, the headers not counted
    std::size_t gaps = 0;     // stretches whose audio never reached the detector
    double gapSeconds = 0;
    // The lines that are no row: "<path>:<line>: "<text>" is not a detections row (...)".
    Refusals refusals;
    std::vector<std::string> notes;
};

// An echo of a detections row: its start in UT, in milliseconds since 1970.
struct DetectedEcho {
    std::int64_t startMs = 0;
    double seconds = 0;
    double peakHz = 0;
    double snrDb = 0;

    platform::UtInstant startSecond() const { return (startMs - (startMs < 0 ? 999 : 0)) / 1000; }
};

// Reads the detections files of the month's dates (see datesToRead) that exist in the folder,
// one line at a time, and hands each echo to `echo`, and each gap's start (in UT, to the
// second) and length to `gap`. A row is
// "utc,local,seconds,peak_hz,snr_db": the start as 2026-10-10T21:03:04.123Z, the local clock
// text (quoted when it holds a comma), the duration, then the peak frequency and the SNR, or
// "gap" and nothing for a gap. Throws ReportError when a file is no regular file or cannot be
// read.
DetectionsRead
readMonthDetections(const std::string& folder, const Month& month,
                    const std::function<void(const DetectedEcho&)>& echo,
                    const std::function<void(platform::UtInstant start, double seconds)>& gap);
// The same for the detections files of the dates given, in their order.
DetectionsRead
readDetections(const std::string& folder, const std::vector<platform::LocalTime>& dates,
               const std::function<void(const DetectedEcho&)>& echo,
               const std::function<void(platform::UtInstant start, double seconds)>& gap);

} // namespace report
