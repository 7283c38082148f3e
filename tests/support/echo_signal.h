// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace testsupport {

// The receiver's audio as the tests and benchmarks make it: white noise with tones of known
// strength. Strength is the SNR of the detector's definition: a tone's power over the noise
// power in 50 Hz around it, in dB.
struct ToneEcho {
    double start = 0; // seconds
    double hz = 1000;
    double snrDb = 10;   // at its peak
    double decay = 0.2;  // underdense: the amplitude's time constant, seconds
    double length = 0;   // overdense when > 0: seconds of fading plateau before the decay
    double rise = 0.004; // seconds
    double fadeHz = 0.5; // overdense: the fading's rate
    double driftHzPerSecond = 0;

    // When the echo has died away below the noise.
    double end() const { return start + length + 6 * decay; }
    // Whether it sounds anywhere from `first` to `last` (seconds).
    bool sounds(double first, double last) const { return start < last && end() >= first; }
};

// The echo's amplitude at time t (seconds), of its peak's: its rise, fading plateau and decay.
double echoAmplitude(const ToneEcho& echo, double t);
// The echo's phase at time t in cycles, its tone and drift counted from its start, on top of
// the carrier's cycles by then.
double echoCycles(const ToneEcho& echo, double t, double carrierCycles = 0);

struct Click {
    double at = 0;
    double amplitude = 0.5; // of full scale, the burst's peak
};

// A tone that runs through the whole recording: steady, or drifting back and forth within
// [lowHz, highHz] at driftHzPerSecond, its strength swelling between snrDb ± swellDb over
// swellSeconds.
struct SteadyTone {
    double hz = 1200;
    double snrDb = 20;
    double driftHzPerSecond = 0;
    double lowHz = 0, highHz = 0;
    double swellDb = 0;
    double swellSeconds = 30;
};

class EchoSignal {
public:
    // noiseRms: the noise's standard deviation (full scale 1).
    EchoSignal(double sampleRate, double noiseRms, std::uint64_t seed);

    void add(const ToneEcho& echo) { echoes_.push_back(echo); }
    void add(const Click& click) { clicks_.push_back(click); }
    void add(const SteadyTone& tone);

    double sampleRate() const { return sampleRate_; }
    // The amplitude of a sine of that SNR in this noise.
    double amplitude(double snrDb) const;

    // The next samples of the stream, in order from the first.
    void render(std::span<float> out);
    // A whole recording of that length, as 16-bit samples.
    std::vector<std::int16_t> pcm16(double seconds);

private:
    struct Running {
        SteadyTone tone;
        double phase = 0;
        double hz = 0;
        double direction = 1;
    };

    double sampleRate_;
    double noiseRms_;
    std::mt19937_64 random_;
    std::normal_distribution<float> noise_;
    std::vector<ToneEcho> echoes_;
    std::vector<Click> clicks_;
    std::vector<Running> tones_;
    std::uint64_t position_ = 0;
};

} // namespace testsupport
