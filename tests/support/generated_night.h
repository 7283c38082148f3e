// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// A night of the tests' making for the calibration: the sound kept in hour files and the
// journal of the hand's count, whose hand misses some of the weak echoes and counts some that
// are none.
struct NightPlan {
    std::int64_t startMs = 0; // UT, the hour files named by UT
    double hours = 1;
    int sampleRate = 11025;
    double echoesPerHour = 300;
    double lowestDb = 4, highestDb = 25; // the echoes' SNR, spread evenly
    double weakDb = 10;                  // below it an echo is weak
    double missedWeakShare = 0.2;        // of the weak echoes, the hand misses so many
    double falseShare = 0.02;            // of the hand's echoes, so many more are none
    double pressLagMs = 300;             // the hand presses so long after an echo begins
    std::uint64_t seed = 1;
};

struct Night {
    std::vector<std::int64_t> truth; // every echo's start, ms since 1970 UT
    std::vector<std::int64_t> hand;  // the journal's echo rows
};

// Writes the plan's kept sound and journals into the folder.
Night writeNight(const std::filesystem::path& folder, const NightPlan& plan);

} // namespace testsupport
