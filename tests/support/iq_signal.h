// SPDX-License-Identifier: MIT
#pragma once

#include "detect/iq_samples.h"
#include "support/echo_signal.h"

#include <complex>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace testsupport {

// An aircraft's reflection of the beacon: its Doppler sweeping slowly from fromHz to toHz while
// it swells and fades again over `seconds`.
struct Aircraft {
    double start = 0;
    double seconds = 120;
    double fromHz = 150;
    double toHz = -150;
    double snrDb = 25; // at its strongest, halfway
};

// A radio's IQ as the tests and benchmarks make it: complex white noise, the beacon's echoes
// at their Doppler shift (ToneEcho::hz is the shift from the beacon, either sign), steady tones
// (the beacon's direct wave: SteadyTone::hz from the beacon too), aircraft, and the dongle's DC
// offset at the centre. Strength is the detector's SNR: a tone's power over the noise's in
// 50 Hz around it, in dB.
class IqSignal {
public:
    // noiseRms: the noise's standard deviation in I and in Q each (full scale 1); beaconHz: the
    // beacon's offset from the centre.
    IqSignal(double sampleRate, double beaconHz, double noiseRms, std::uint64_t seed);

    void add(const ToneEcho& echo) { echoes_.push_back(echo); }
    void add(const SteadyTone& tone) { tones_.push_back({tone, 0}); }
    void add(const Aircraft& aircraft) { aircraft_.push_back(aircraft); }
    void setDc(std::complex<float> dc) { dc_ = dc; }

    double sampleRate() const { return sampleRate_; }
    // The amplitude of a complex tone of that SNR in this noise.
    double amplitude(double snrDb) const;

    // The next samples of the stream, in order from the first.
    void render(std::span<std::complex<float>> out);
    // A whole recording of that length in the format's bytes (clipped to its full scale).
    std::vector<std::uint8_t> bytes(detect::IqFormat format, double seconds);

private:
    struct Running {
        SteadyTone tone;
        double cycles = 0;
    };

    double sampleRate_;
    double beaconHz_;
    double noiseRms_;
    std::mt19937_64 random_;
    std::normal_distribution<float> noise_;
    std::vector<ToneEcho> echoes_;
    std::vector<Running> tones_;
    std::vector<Aircraft> aircraft_;
    std::complex<float> dc_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace testsupport
