// SPDX-License-Identifier: MIT
#include "detect/line_remover.h"

#include <algorithm>

namespace detect {
namespace {

// Beside the band, where a line's leakage still reaches it.
constexpr double marginHz = 200;
// The average over which a line holds: a second bridges a fade or a burst of noise.
constexpr double averageSeconds = 1;
// A line's average stands this many times over the noise's (a tone some 5 dB over the noise in a
// bin, where the average of noise alone wavers by a tenth).
constexpr float lineRatio = 3;
// A line stands this long before it is taken out: longer than any echo (the longest overdense
// ones last half a minute), so that an echo is never cut short.
constexpr float heldSeconds = 40;
// The tenth of noise alone's averages over a second, over their mean: the average wavers by a
// tenth (a bin's power is exponential; neighbouring columns share half of it).
constexpr float quietTenth = 0.87F;
// Columns between two readings of the noise's level.
constexpr std::size_t noiseEvery = 8;
// A bin beside a line whose average stands this many times over the noise's holds its leakage;
// one further out, or under it, keeps its own power (an echo beside the line is seen).
constexpr float leakageRatio = 2.0F;

} // namespace

LineRemover::LineRemover(const SpectrumLayout& layout, const Band& band)
    : pull_(static_cast<float>(layout.hopSeconds() / averageSeconds)),
      hop_(static_cast<float>(layout.hopSeconds())),
      learning_(static_cast<std::size_t>(averageSeconds / layout.hopSeconds())) {
    first_ = layout.binOf(std::max(0.0, band.lowHz - marginHz));
    const std::size_t last = std::min(layout.binOf(band.highHz + marginHz), layout.bins() - 1);
    const std::size_t count = last + 1 - first_;
    average_.resize(count);
    sorted_.resize(count);
    heldSeconds_.resize(count);
    before_.resize(count + 2);
    standing_.resize(count + 2);
}

void LineRemover::remove(std::span<float> power) {
    const std::size_t n = average_.size();
    const float* const p = power.data() + first_;
    if (seen_ < learning_) {
        const float share = 1.0F / static_cast<float>(++seen_);
        for (std::size_t k = 0; k < n; ++k) {
            average_[k] += share * (p[k] - average_[k]);
        }
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        average_[k] += pull_ * (p[k] - average_[k]);
    }
    // The noise's level, from the quietest tenth of the bins (until the hum canceller has found
    // the mains, half a minute, most bins below 1.2 to 1.4 kHz hold a harmonic's leakage); it
    // moves as slowly as the averages, and is taken anew every few columns.
    if (columns_++ % noiseEvery == 0) {
        std::copy(average_.begin(), average_.end(), sorted_.begin());
        const auto tenth = sorted_.begin() + static_cast<std::ptrdiff_t>(n / 10);
        std::nth_element(sorted_.begin(), tenth, sorted_.end());
        noise_ = *tenth / quietTenth;
    }
    // A line's age passes to the bin it drifts into (before_ has a bin of 0 either side).
    std::copy(heldSeconds_.begin(), heldSeconds_.end(), before_.begin() + 1);
    const float level = lineRatio * noise_;
    float oldest = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const float held = std::max(std::max(before_[k], before_[k + 1]), before_[k + 2]) + hop_;
        heldSeconds_[k] = average_[k] > level ? held : 0.0F;
        oldest = std::max(oldest, heldSeconds_[k]);
    }
    if (oldest < heldSeconds) {
        return;
    }
    // A line's bins, and a bin either side where its leakage still shows in the average
    // (standing_ has a bin of 0 either side).
    for (std::size_t k = 0; k < n; ++k) {
        standing_[k + 1] = heldSeconds_[k] >= heldSeconds ? 1.0F : 0.0F;
    }
    const float leaking = leakageRatio * noise_;
    float* const out = power.data() + first_;
    for (std::size_t k = 0; k < n; ++k) {
        const float beside = std::max(standing_[k], standing_[k + 2]);
        const bool line = standing_[k + 1] > 0 || (beside > 0 && average_[k] > leaking);
        out[k] = line ? noise_ : out[k];
    }
}

} // namespace detect
