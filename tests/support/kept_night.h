// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A night as the program leaves it beside the logs, made for the tests and benchmarks of the
// review: from 20:00 local of the date, an echo every ten seconds, two seconds after the start,
// its tone at 1000 Hz and 20 dB in noise; the journal has every echo but each third (the
// detector's alone), the detections file every echo but each third from the second (the hand's
// alone), 300 ms after the hand where both have it; and the kept sound of the night at 11025 Hz,
// one file a local hour, up to five seconds after the last echo.
struct KeptNight {
    std::vector<std::int64_t> handMs; // UT, milliseconds since 1970
    std::vector<std::int64_t> machineMs;
};

KeptNight writeKeptNight(const std::string& folder, const platform::LocalTime& date, int echoes);

} // namespace testsupport
