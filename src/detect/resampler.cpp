// SPDX-License-Identifier: MIT
#include "detect/resampler.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace detect {
namespace {

// Zero crossings of the sinc on each side: a stop band some 60 dB down past the cut-off.
constexpr int crossings = 10;
// Fractional positions of a rate pair whose step needs more are taken to the nearest of this
// many: a time error of 1/2048 of an input sample.
constexpr std::int64_t mostPhases = 1024;

double blackman(double x) { // x in [-1, 1]
    return 0.42 + 0.5 * std::cos(std::numbers::pi * x) + 0.08 * std::cos(2 * std::numbers::pi * x);
}

} // namespace

Resampler::Resampler(int inRate, int outRate) : in_(inRate), out_(outRate) {
    if (outRate <= 0 || outRate > inRate) {
        throw std::invalid_argument("a resampler goes down, not from " + std::to_string(inRate) +
                                    " to " + std::to_string(outRate) + " Hz");
    }
    if (in_ == out_) {
        return;
    }
    // The cut-off in cycles per input sample, and the sinc's zero crossings that far apart.
    const double cutoff = 0.45 * out_ / in_;
    half_ = static_cast<int>(std::ceil(crossings / (2 * cutoff)));
    const std::int64_t step = out_ / std::gcd(in_, out_);
    phases_ = static_cast<int>(std::min(step, mostPhases));
    taps_.resize(static_cast<std::size_t>(phases_) * 2 * static_cast<std::size_t>(half_));
    for (int p = 0; p < phases_; ++p) {
        const double frac = static_cast<double>(p) / phases_;
        float* row =
            taps_.data() + static_cast<std::size_t>(p) * 2 * static_cast<std::size_t>(half_);
        double sum = 0;
        for (int k = 0; k < 2 * half_; ++k) {
            // Tap k weighs the input sample at (k - half_ + 1) from the output's whole part.
            const double x = k - half_ + 1 - frac;
            const double sinc = x == 0 ? 1
                                       : std::sin(2 * std::numbers::pi * cutoff * x) /
                                             (std::numbers::pi * x) / (2 * cutoff);
            const double w = std::abs(x) >= half_ ? 0 : blackman(x / half_);
            row[k] = static_cast<float>(sinc * w);
            sum += sinc * w;
        }
        for (int k = 0; k < 2 * half_; ++k) {
            row[k] = static_cast<float>(row[k] / sum); // unit gain at 0 Hz
        }
    }
    reset();
}

void Resampler::reset() {
    produced_ = 0;
    // The samples before the first are silence.
    history_.assign(static_cast<std::size_t>(half_), 0.0F);
    base_ = -half_;
}

void Resampler::feed(std::span<const float> samples, std::vector<float>& output) {
    if (in_ == out_) {
        output.insert(output.end(), samples.begin(), samples.end());
        produced_ += static_cast<std::int64_t>(samples.size());
        return;
    }
    history_.insert(history_.end(), samples.begin(), samples.end());
    const std::int64_t end = base_ + static_cast<std::int64_t>(history_.size());
    const auto taps = static_cast<std::size_t>(2 * half_);
    for (;;) {
        const std::int64_t position = produced_ * in_; // in units of 1 / out_ input samples
        const std::int64_t whole = position / out_;
        if (whole + half_ >= end) {
            break;
        }
        const std::int64_t phase = (position % out_) * phases_ / out_;
        const float* row = taps_.data() + static_cast<std::size_t>(phase) * taps;
        const float* x = history_.data() + (whole - half_ + 1 - base_);
        float sum = 0;
        for (std::size_t k = 0; k < taps; ++k) {
            sum += row[k] * x[k];
        }
        output.push_back(sum);
        ++produced_;
    }
    // Keep what the next outputs reach back to.
    const std::int64_t keepFrom = produced_ * in_ / out_ - half_ + 1;
    if (keepFrom > base_) {
        history_.erase(history_.begin(), history_.begin() + (keepFrom - base_));
        base_ = keepFrom;
    }
}

} // namespace detect
