// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace detect {

// The frequencies the detector watches, in Hz, the upper edge included.
struct Band {
    double lowHz = 500;
    double highHz = 1500;

    bool operator==(const Band&) const = default;
};

// "LOW:HIGH" in Hz, such as "500:1500" or "620.5:1210"; 0 <= LOW < HIGH.
// Throws BandError naming the text.
Band parseBand(std::string_view text);
// "500:1500".
std::string bandText(const Band& band);

// Refuses a band whose upper edge does not lie below half the sample rate. `whose` names what
// the rate belongs to ("the recording", "the sound device").
// Throws BandError "the band 500:1500 Hz needs a sample rate above 3000 Hz; the recording has
// 2000 Hz".
void checkBand(const Band& band, double sampleRate, std::string_view whose);

} // namespace detect
