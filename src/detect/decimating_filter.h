// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// A polyphase FIR low-pass that keeps one sample in `factor`: only the outputs kept are
// computed, each a dot product of the taps with the window of input that ends at it. Complex
// samples go as their real and imaginary parts, each its own array, so that the products run
// in the processor's vector lanes.
class DecimatingFilter {
public:
    DecimatingFilter(std::vector<float> taps, std::size_t factor);

    std::size_t factor() const { return factor_; }
    std::size_t taps() const { return taps_.size(); }

    // Takes the next input; appends what it completes to outRe and outIm.
    void feed(std::span<const float> re, std::span<const float> im, std::vector<float>& outRe,
              std::vector<float>& outIm);
    // Stands for `frames` inputs that never came as if they were zeros, without their cost:
    // gives the outputs they stand for, which are not produced.
    std::uint64_t skip(std::uint64_t frames);

private:
    std::vector<float> taps_; // reversed: taps_[0] multiplies the window's oldest input
    std::size_t factor_;
    std::vector<float> re_, im_; // input from the next output's window on
};

// Taps of a low-pass for a rate of `rate`: passes up to passHz, stops from stopHz on by about
// `stopDb` (a Kaiser-windowed sinc), unit gain at 0 Hz.
std::vector<float> lowPassTaps(double rate, double passHz, double stopHz, double stopDb);
// Taps of `order` boxcars of `length` convolved, unit gain at 0 Hz: zeros of order `order` at
// every multiple of rate / length, where a decimation by `length` folds to 0 Hz.
std::vector<float> boxcarTaps(std::size_t length, std::size_t order);

} // namespace detect
