// SPDX-License-Identifier: MIT
#pragma once

namespace detect {

// An echo: when it began (seconds after the stream's first sample), how long it lasted, the
// frequency of its strongest moment and how far that rose above the noise (dB, the tone's power
// over the noise in 50 Hz around it).
struct Detection {
    double startSeconds = 0;
    double seconds = 0;
    double peakHz = 0;
    double snrDb = 0;
};

// A stretch of the stream whose audio never reached the detector (the sound card's buffer ran
// over, or the consumer did not keep up): nothing is known of echoes in it.
struct Gap {
    double startSeconds = 0;
    double seconds = 0;
};

} // namespace detect
