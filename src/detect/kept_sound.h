// SPDX-License-Identifier: MIT
#pragma once

#include "platform/time_zone.h"

#include <cstdint>
#include <string>
#include <vector>

namespace detect {

// A stretch of the kept sound, as the hour files beside the logs hold it.
struct KeptStretch {
    int sampleRate = 0;          // the kept rate; 0 when nothing of the stretch was kept
    std::int64_t fromMs = 0;     // the time of the first sample, ms since 1970 UT
    std::vector<float> samples;  // from fromMs on, silence where nothing was kept
    std::int64_t keptFrames = 0; // how many of them the files gave
};

// The files that may hold sound of the UT stretch [fromMs, toMs): those of every local hour
// the stretch touches in the zone, each hour's parts in order, the ones that exist.
std::vector<std::string> keptSoundPaths(const std::string& folder, const platform::LocalZone& zone,
                                        std::int64_t fromMs, std::int64_t toMs);

// The kept samples of the UT stretch [fromMs, toMs) across the hour files of the folder ("" for
// the current one), at the rate of the first file that holds any of it. Each file places its
// samples from the start its metadata gives. Throws RecordingError or KeptSoundError naming a
// file that cannot be read, and KeptSoundError when the files of the stretch were kept at two
// rates.
KeptStretch readKeptSound(const std::string& folder, const platform::LocalZone& zone,
                          std::int64_t fromMs, std::int64_t toMs);

} // namespace detect
