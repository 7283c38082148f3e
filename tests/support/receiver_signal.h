// SPDX-License-Identifier: MIT
#pragma once

#include "support/echo_signal.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace testsupport {

// A burst of broadband noise (a neighbour's switching supply, sparks): this far over the
// receiver's own noise, for this long.
struct NoiseBurst {
    double at = 0;
    double seconds = 0.3;
    double overDb = 6;
};

// What a receiver and its cable add to the sky's audio. Before the gain control: bursts of
// noise. The gain control (AGC): its gain falls at once (5 ms) when the audio's envelope rises
// over agcLevel and climbs back over 1.5 s, so a click pumps the noise and every tone with it.
// After it, in the cable to the sound card: mains hum (harmonics 1 to 24 of mainsHz, each of its
// own strength in humDb, SNR in 50 Hz as an echo's) and a DC offset.
struct Receiver {
    std::vector<NoiseBurst> bursts;
    double agcLevel = 0; // of full scale; 0 for no gain control
    double mainsHz = 0;  // 0 for no hum
    std::vector<double> humDb;
    double dc = 0;
};

// The sky's audio (noise, echoes, tones, clicks) as such a receiver hands it over.
class ReceiverSignal {
public:
    ReceiverSignal(EchoSignal sky, Receiver receiver, std::uint64_t seed);

    double sampleRate() const { return sky_.sampleRate(); }
    void render(std::span<float> out);

private:
    EchoSignal sky_;
    Receiver receiver_;
    std::mt19937_64 random_;
    std::normal_distribution<float> noise_;
    double noiseRms_;
    double envelope_ = 0;
    std::vector<double> humAmplitudes_;
    std::vector<double> humPhases_;
    std::uint64_t position_ = 0;
};

// A receiver of all those faults at once, a little different for every seed: hum at 50 or 60 Hz
// (+6 to +14 dB a harmonic), a gain control, a burst of noise every 10 to 60 s and a DC offset.
Receiver faultyReceiver(double mainsHz, double noiseRms, double seconds, std::uint64_t seed);

} // namespace testsupport
