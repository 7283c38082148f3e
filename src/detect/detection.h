// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace detect {

// An echo: when it began (seconds after the stream's first sample), how long it lasted, the
// frequency of its strongest moment and how far that rose above the noise (dB, the tone's power
// over the noise in 50 Hz around it). An echo of a beacon received as IQ also has its Doppler
// shift: the tone's offset from the beacon at the echo's peak (peakHz is then the tone's own
// radio frequency), and how fast the tone moved over the echo's first part (a head echo's
// drift, hundreds of hertz a second; near 0 for a trail). The detector also tells the highest
// threshold at which it would still count the echo (dB, see DetectorSettings::thresholdDb): a
// lower threshold's echoes are a higher one's and more, found and ended alike, so one pass at the
// lowest gives every higher threshold's echoes. Kept in memory only, for the calibration.
struct Detection {
    double startSeconds = 0;
    double seconds = 0;
    double peakHz = 0;
    double snrDb = 0;
    std::optional<double> dopplerHz = std::nullopt;
    std::optional<double> driftHzPerSecond = std::nullopt;
    double countsToDb = 0;
};

// A stretch of the stream whose audio never reached the detector (the sound card's buffer ran
// over, or the consumer did not keep up): nothing is known of echoes in it.
struct Gap {
    double startSeconds = 0;
    double seconds = 0;
};

} // namespace detect
