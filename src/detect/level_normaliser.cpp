// SPDX-License-Identifier: MIT
#include "detect/level_normaliser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace detect {
namespace {

// Below this, the mains and the receiver's low cut; this far either side of the band, an echo's
// tone and its window's leakage.
constexpr double lowestHz = 150;
constexpr double bandMarginHz = 200;
// Fewer bins outside the band than this, and the band's own are taken: a band that fills the
// spectrum still gets a gain.
constexpr std::size_t fewestBins = 32;
// A bin's mean follows the noise's colour over 10 s.
constexpr double meanSeconds = 10;
// In noise alone the logarithm of the median of n bins over their means wavers by about 1.44 / √n
// (the exponential's median ln 2, its density there 1/2): a step of the gain is one that moves
// it by more than five times that from one column to the next, and at least by 1.5 dB.
constexpr double stepDb = 1.5;
constexpr double stepWavers = 5 * 1.44 * std::numbers::sqrt2;
constexpr double gainPull = 1.0 / 8;
// The median of a column's power over its mean, in noise alone: the exponential's, ln 2.
constexpr float noiseMedian = std::numbers::ln2_v<float>;
// How far a column's power moves a bin's mean (a line, or an echo beside the band).
constexpr float meanLimit = 10;

} // namespace

LevelNormaliser::LevelNormaliser(const SpectrumLayout& layout, const Band& band)
    : mean_(layout.bins()),
      learning_(static_cast<std::size_t>(std::round(1.0 / layout.hopSeconds()))),
      pull_(static_cast<float>(layout.hopSeconds() / meanSeconds)) {
    const std::size_t low = layout.binOf(band.lowHz - bandMarginHz);
    const std::size_t high = layout.binOf(band.highHz + bandMarginHz);
    // Every other bin: a Hann window's neighbouring bins share much of their noise.
    for (std::size_t k = layout.binOf(lowestHz); k + 1 < layout.bins(); k += 2) {
        if (k < low || k > high) {
            bins_.push_back(k);
        }
    }
    if (bins_.size() < fewestBins) {
        bins_.clear();
        for (std::size_t k = 1; k + 1 < layout.bins(); ++k) {
            bins_.push_back(k);
        }
    }
    ratios_.resize(bins_.size());
}

bool LevelNormaliser::level(std::span<float> power) {
    if (seen_ < learning_) {
        const float share = 1.0F / static_cast<float>(++seen_);
        for (const std::size_t k : bins_) {
            mean_[k] += share * (power[k] - mean_[k]);
        }
        return true;
    }
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        const std::size_t k = bins_[i];
        ratios_[i] = power[k] / std::max(mean_[k], 1e-30F);
    }
    const auto middle = ratios_.begin() + static_cast<std::ptrdiff_t>(ratios_.size() / 2);
    std::nth_element(ratios_.begin(), middle, ratios_.end());
    const double logGain = std::log(std::max(*middle / noiseMedian, 1e-12F));
    // Noise over its usual level (a burst, a storm) rose before the gain control and buries
    // what it covers: levelled, a tone in it would seem to fade and return.
    const double step = std::max(stepDb * std::log(10.0) / 10,
                                 stepWavers / std::sqrt(static_cast<double>(ratios_.size())));
    const bool steady = std::abs(logGain - lastLogGain_) <= step && logGain <= step;
    lastLogGain_ = logGain;
    // A column's own median wavers by a few per cent, and at the noise's rarest peaks, where
    // the threshold lies, that is felt: the gain is smoothed while it holds, and taken at once
    // when it steps.
    smoothLogGain_ = steady ? smoothLogGain_ + gainPull * (logGain - smoothLogGain_) : logGain;
    // The means follow the power as it came, while the gain is at rest: it is what anchors them
    // to the noise. Following the levelled power instead ties them to a gain read off themselves,
    // and the median's own small bias (a few per cent at a few dozen bins) then walks their level,
    // and the audio's with it, away without end. Pumped down, or under a burst, they stand still.
    if (steady && std::abs(smoothLogGain_) <= step) {
        for (const std::size_t k : bins_) {
            const float taken = std::clamp(power[k], mean_[k] / meanLimit, mean_[k] * meanLimit);
            mean_[k] += pull_ * (taken - mean_[k]);
        }
    }
    const auto scale = static_cast<float>(std::exp(-smoothLogGain_));
    for (float& p : power) {
        p *= scale;
    }
    return steady;
}

} // namespace detect
