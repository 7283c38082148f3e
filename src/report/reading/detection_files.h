// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/ut_time.h"
#include "report/month.h"
#include "report/reading/refusals.h"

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

// Reads the detections files of the month's dates (see datesToRead) that exist in the folder,
// one line at a time, and hands the start of each echo, in UT, to `echo`, and each gap's start
// and length to `gap`. A row is
// "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s": the start as
// 2026-10-10T21:03:04.123Z, the local clock text (quoted when it holds a comma), the duration,
// then the peak frequency and the SNR, or "gap" and nothing for a gap, then the Doppler shift
// and drift, numbers or empty; rows of the files written before those two columns end at the
// SNR. Throws ReportError when a file is no regular file or cannot be
// read.
DetectionsRead
readMonthDetections(const std::string& folder, const Month& month,
                    const std::function<void(platform::UtInstant start)>& echo,
                    const std::function<void(platform::UtInstant start, double seconds)>& gap);

} // namespace report
