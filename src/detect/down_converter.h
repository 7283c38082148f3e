// SPDX-License-Identifier: MIT
#pragma once

#include "detect/decimating_filter.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// The beacon brought down to 0 Hz and the stream thinned to a few thousand samples a second:
// the samples are turned by the beacon's offset from the radio's centre (a numerically
// controlled oscillator), then low-passed and decimated in two polyphase stages. The first
// (boxcars cascaded, a few taps an input sample) lays its zeros where the second stage's rate
// folds onto the band; the second, a Kaiser-windowed sinc at that rate, cuts sharply above the
// band. Frequencies above the beacon stay above it and those below it below: complex samples
// keep the sign of the Doppler shift.
class DownConverter {
public:
    // What passes unharmed either side of the beacon: the detector's band of ±1 kHz and the
    // margin around it where clicks are looked for.
    static constexpr double passHz = 1500;
    // The lowest output rate wanted; the output rate is the input's over a whole decimation,
    // from this to twice it.
    static constexpr double lowestOutputRate = 4000;
    // How far what folds onto the band is put down.
    static constexpr double stopDb = 90;

    // inputRate: complex samples a second; shiftHz: the frequency (from the input's 0 Hz) that
    // becomes 0 Hz, within half the input rate. Throws BandError when the input rate is too
    // low for the band or the shift outside it.
    DownConverter(double inputRate, double shiftHz);

    double inputRate() const { return inputRate_; }
    double outputRate() const { return inputRate_ / static_cast<double>(decimation()); }
    std::size_t decimation() const { return first_.factor() * second_.factor(); }
    // The input's delay through both stages, in seconds.
    double delaySeconds() const;
    // Multiply-adds an input sample costs in the filters: the work the speed rests on.
    double tapsPerInput() const;

    // Takes the next input; appends what it completes to `out`.
    void feed(std::span<const std::complex<float>> in, std::vector<std::complex<float>>& out);
    // Stands for `frames` inputs that never came: the filters start again from silence, and
    // the outputs those frames stand for are given (not produced), so that the later ones keep
    // their times.
    std::uint64_t skip(std::uint64_t frames);

private:
    void mix(std::span<const std::complex<float>> in);

    double inputRate_;
    DecimatingFilter first_;
    DecimatingFilter second_;
    // The oscillator: a table of its turns over one block, and the block's starting turn kept
    // in double precision so that hours of it do not drift.
    std::vector<float> cos_, sin_;
    std::complex<double> start_{1, 0};
    std::complex<double> blockStep_{1, 0};
    std::size_t phase_ = 0; // within the block
    std::vector<float> re_, im_, firstRe_, firstIm_, secondRe_, secondIm_;
};

} // namespace detect
