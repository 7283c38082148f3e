// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace detect {

// How a stream of samples is cut into spectrogram columns: windows of fftSize samples, one
// every hop samples.
struct SpectrumLayout {
    double sampleRate = 48000;
    std::size_t fftSize = 2048;
    std::size_t hop = 512;

    // About 43 ms a window at every rate (2048 samples at 48 kHz; elsewhere to a sample or two),
    // four columns a window: short enough for the fastest echoes, narrow enough in frequency for
    // their tone. The same length in seconds keeps the bins' width, the columns' rate and so the
    // noise's peaks over the threshold the same at every rate.
    static constexpr double windowSeconds = 2048 / 48000.0;
    static SpectrumLayout forRate(double sampleRate);

    double binHz() const { return sampleRate / static_cast<double>(fftSize); }
    std::size_t bins() const { return fftSize / 2 + 1; }
    double hopSeconds() const { return static_cast<double>(hop) / sampleRate; }
    // The bin nearest to a frequency, within the bins.
    std::size_t binOf(double hz) const;
};

// One column as the pipeline passes it on: the power in each bin k (at k × binHz) of the window
// centred `seconds` after the stream's first sample, relative to a full-scale sine (whose power
// is 1). Valid only during the call that hands it over. `steady` is false for a column whose
// level the front end could not hold (the receiver's gain stepped within its window, or its
// noise rose): no echo starts, goes on or ends in it, as in a click.
struct Spectrum {
    double seconds = 0;
    std::span<const float> power;
    bool steady = true;
};

// One column as a front end keeps it: the level in dB (0 dB a full-scale sine) of the bins from
// firstHz on, binHz apart.
struct Column {
    double seconds = 0;
    double firstHz = 0;
    double binHz = 0;
    std::vector<float> levelDb;
};

} // namespace detect
