// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"

namespace detect {

// The threshold an observer starts with (dB, see DetectorSettings::thresholdDb), chosen with
// bench/detect_quality: about the lowest at or under one false echo an hour in noise alone and
// beside a carrier, a drifting tone and clicks (docs/performance.md has the run's own choice).
inline constexpr double defaultThresholdDb = 11;
// Echoes are looked for from this level whatever the threshold, and lower thresholds act as it.
// Below it the noise's own peaks would start echoes tens of times an hour, and one still standing
// when a real echo comes at its tone hides that echo.
inline constexpr double lowestThresholdDb = 9.5;

// What the detector counts as an echo. The observer sets the band and the threshold; the rest
// are the rules' constants, kept here so that the benchmarks can try others.
struct DetectorSettings {
    Band band;
    // An echo is looked for under filters matched to its decay (amplitude time constants from
    // shortestDecaySeconds, doubling up to longestDecaySeconds): a bin's power over the floor,
    // weighted as a decaying echo's power from a start, each filter's mean against the level
    // noise alone exceeds as seldom as one column exceeds lowestThresholdDb. It counts when one
    // of its filters reaches the level of thresholdDb (dB, the tone's power over the noise in
    // 50 Hz around it, in one column; and the levels of the same trust under the filters): a
    // long echo counts at a lower level than a short one, and the noise's peaks, which do not
    // last, do not.
    double thresholdDb = defaultThresholdDb;
    double shortestDecaySeconds = 0.025;
    double longestDecaySeconds = 0.2;
    // While it goes on, its power is averaged over spans of 1, 2, 4 … up to longestColumns.
    int longestColumns = 32;
    // It lasts while its tone, averaged over those spans, stays at the level of as much trust
    // as a single column this much below lowestThresholdDb, allowing dips of holdSeconds. A longer
    // fade (an overdense echo's, up to a few seconds) ends a part of the echo; the next part at
    // its tone continues it when the gap between them is at most fadeShare of the shorter part
    // and at most fadeSeconds. Two underdense echoes of one transmitter are short for their gap,
    // and so is an underdense echo for the overdense one after it.
    double hysteresisDb = 2.5;
    double holdSeconds = 0.5;
    double fadeShare = 2;
    double fadeSeconds = 3;
    // The tone must come out of the noise, fast: in the riseSeconds before its power began to
    // rise, each bin around its frequency stood on average less than riseDb over its floor, and
    // the rise took at most climbSeconds more than the span it was found on. A drifting or
    // swelling tone was there before, or climbs for longer, and fails this. The start is taken
    // back to where the power began to rise.
    double riseSeconds = 1.0;
    double riseDb = 2;
    double climbSeconds = 1.0;
    // What lasts longer is a steady tone that came on, not an echo; it becomes part of the floor.
    double maxSeconds = 60;
    // The noise floor's time constant, and how far one column may pull it.
    double floorSeconds = 3;
    double floorLimitDb = 10;
    // A column whose median bin stands this far above the noise's median is a click (static, a
    // switch): broadband, where an echo is one tone.
    double clickDb = 3;
    // How far an echo's tone may wander (Doppler) while it lasts.
    double neighbourHz = 40;
};

} // namespace detect
