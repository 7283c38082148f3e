// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// Converts a stream of samples to a lower rate (or passes it as it is at the same rate) through
// a windowed-sinc low-pass at 0.45 of the new rate: what lies above the new half rate is taken
// out before it could fold down onto the band. Output sample j lies at input time
// j × inRate / outRate samples after the first input sample exactly, however long the stream
// runs; it comes out once the input reaches the filter's half length past it.
class Resampler {
public:
    // Both rates whole Hz, outRate <= inRate.
    Resampler(int inRate, int outRate);

    int inRate() const { return in_; }
    int outRate() const { return out_; }
    // Appends the output the samples complete.
    void feed(std::span<const float> samples, std::vector<float>& output);
    // Starts again as a new stream: what was not output yet is dropped.
    void reset();
    // Output samples given since the start (or the reset).
    std::int64_t produced() const { return produced_; }

private:
    int in_;
    int out_;
    int half_ = 0;            // the filter's half length in input samples
    int phases_ = 0;          // the fractional positions tabulated
    std::vector<float> taps_; // phases_ rows of 2 × half_ taps
    std::vector<float> history_;
    std::int64_t base_ = 0; // the input index of history_[0]
    std::int64_t produced_ = 0;
};

} // namespace detect
