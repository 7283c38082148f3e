#pragma once

#include "detect/band.h"

namespace detect {

// What the detector counts as an echo. The observer sets the band and the threshold; the rest
// are the rules' constants, kept here so that the benchmarks can try others.
struct DetectorSettings {
    Band band;
    // Each bin's power is averaged over this many columns before it is compared: an echo's
    // tone lasts through many, the noise's peaks do not. A short echo is seen in the average
    // of the last shortColumns, which must stand shortMarginDb higher for the same trust.
    int averageColumns = 12;
    int shortColumns = 2;
    double shortMarginDb = 5;
    // An echo starts when a tone in the band rises this far above the noise (dB, the tone's
    // power over the noise in 50 Hz around it) ...
    double thresholdDb = 4;
    // ... and lasts while it stays within this much below the threshold, allowing dips of
    // holdSeconds (an echo's fading).
    double hysteresisDb = 3;
    double holdSeconds = 0.5;
    // Columns at or above the lower level an echo needs to count.
    int minColumns = 2;
    // The tone must rise fast: between riseSeconds and one window before its start, the noise
    // around its frequency lay at least riseDb below the threshold. A drifting or swelling tone
    // fails this.
    double riseSeconds = 1.0;
    double riseDb = 6;
    // What lasts longer is a steady tone that came on, not an echo; it becomes part of the floor.
    double maxSeconds = 60;
    // The noise floor's time constant, and how far one column may pull it.
    double floorSeconds = 3;
    double floorLimitDb = 10;
    // A column whose median bin stands this far above the noise is a click (static, a switch):
    // broadband, where an echo is one tone.
    double clickDb = 3;
    // How far an echo's tone may wander (Doppler) while it lasts.
    double neighbourHz = 40;
};

} // namespace detect
