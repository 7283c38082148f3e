// SPDX-License-Identifier: MIT
#include "detect/level_normaliser.h"

#include <algorithm>
#include <array>
#include <cmath>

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
// A ratio counts up to this many times the gain: an exponential's mean so clipped is
// 1 − e^−3 = 0.95 of it, and wavers by 0.88 / √n over n bins (against 1.44 / √n for the median),
// neighbouring bins of a Hann window sharing about half their noise.
constexpr double clipRatio = 3;
const double clippedMean = 1 - std::exp(-clipRatio);
constexpr double wavers = 0.88 * 1.4142;
// A step of the gain moves its logarithm by more than five times that wavering from one column
// to the next (two columns' worth of it), and at least by 1.5 dB.
constexpr double stepDb = 1.5;
constexpr double stepWavers = 5 * wavers * 1.4142;
constexpr double gainPull = 1.0 / 16;
// How far a column's power moves a bin's mean (a line, or an echo beside the band).
constexpr float meanLimit = 10;
// The clipped mean is true near the gain it was clipped at: after a step it is taken again at
// the gain it gave, up to this many times, until the two agree within 5 %.
constexpr int mostPasses = 4;
constexpr double agreeLog = 0.05;
// A level the gain holds away from rest this long is the noise's new usual one (the volume
// turned, the band's noise risen at dawn): five times the longest burst of noise ridden over
// (1 s). A gain control's climb back after a click is a ramp (some 6 dB a second) and holds no
// level that long.
constexpr double settleSeconds = 5;

} // namespace

LevelNormaliser::LevelNormaliser(const SpectrumLayout& layout, const Band& band)
    : stepLog_(0), learning_(static_cast<std::size_t>(std::round(1.0 / layout.hopSeconds()))),
      settle_(static_cast<std::size_t>(std::round(settleSeconds / layout.hopSeconds()))),
      pull_(static_cast<float>(layout.hopSeconds() / meanSeconds)) {
    const std::size_t low = layout.binOf(band.lowHz - bandMarginHz);
    const std::size_t high = layout.binOf(band.highHz + bandMarginHz);
    const std::size_t first = std::max<std::size_t>(1, layout.binOf(lowestHz));
    const std::size_t end = layout.bins() - 1;
    const auto add = [&](std::size_t from, std::size_t to) {
        if (from < to) {
            ranges_.push_back({from, to - from, mean_.size()});
            mean_.resize(mean_.size() + (to - from));
        }
    };
    add(first, std::min(low, end));
    add(std::max(high + 1, first), end);
    if (mean_.size() < fewestBins) {
        ranges_.clear();
        mean_.clear();
        add(1, end);
    }
    bins_ = static_cast<double>(mean_.size());
    stepLog_ = std::max(stepDb * std::log(10.0) / 10, stepWavers / std::sqrt(bins_));
}

double LevelNormaliser::gainOf(std::span<const float> power, double clip) const {
    const auto most = static_cast<float>(clip * clipRatio);
    // In lanes, so that the compiler can sum them side by side.
    constexpr std::size_t lanes = 8;
    std::array<float, lanes> sums{};
    float sum = 0;
    for (const Range& range : ranges_) {
        const float* p = power.data() + range.first;
        const float* m = mean_.data() + range.at;
        std::size_t i = 0;
        for (; i + lanes <= range.count; i += lanes) {
            for (std::size_t j = 0; j < lanes; ++j) {
                sums[j] += std::min(p[i + j] / m[i + j], most);
            }
        }
        for (; i < range.count; ++i) {
            sum += std::min(p[i] / m[i], most);
        }
    }
    for (const float part : sums) {
        sum += part;
    }
    // Noise at gain g, clipped at c: g (1 − e^(−c / g)); near g = c / clipRatio this is
    // g × clippedMean, and the passes bring the clip there.
    const double mean = sum / bins_;
    const double u = clipRatio * clip;
    double gain = mean / clippedMean;
    // One step of Newton's method on g (1 − e^(−u / g)) = mean, from the first guess.
    const double e = std::exp(-u / gain);
    const double f = gain * (1 - e) - mean;
    const double slope = 1 - e - u / gain * e;
    if (slope > 1e-6) {
        gain = std::max(gain - f / slope, mean);
    }
    return gain;
}

bool LevelNormaliser::level(std::span<const float> power, std::span<float> levelled) {
    if (seen_ < learning_) {
        const float share = 1.0F / static_cast<float>(++seen_);
        for (const Range& range : ranges_) {
            for (std::size_t i = 0; i < range.count; ++i) {
                float& m = mean_[range.at + i];
                m += share * (std::max(power[range.first + i], 1e-30F) - m);
            }
        }
        std::copy(power.begin(), power.end(), levelled.begin());
        return true;
    }
    double clip = std::exp(smoothLogGain_);
    double gain = gainOf(power, clip);
    for (int pass = 1; pass < mostPasses && std::abs(std::log(gain / clip)) > agreeLog; ++pass) {
        clip = gain;
        gain = gainOf(power, clip);
    }
    const double logGain = std::log(std::max(gain, 1e-12));
    // Noise over its usual level (a burst, a storm) rose before the gain control and buries
    // what it covers: levelled, a tone in it would seem to fade and return.
    const bool steady = std::abs(logGain - lastLogGain_) <= stepLog_ && logGain <= stepLog_;
    lastLogGain_ = logGain;
    // A column's own estimate wavers by a few per cent, and at the noise's rarest peaks, where
    // the threshold lies, that is felt: the gain is smoothed while it holds, and taken at once
    // when it steps.
    smoothLogGain_ = steady ? smoothLogGain_ + gainPull * (logGain - smoothLogGain_) : logGain;
    const auto scale = static_cast<float>(std::exp(-smoothLogGain_ - usualLog_));
    for (std::size_t k = 0; k < power.size(); ++k) {
        levelled[k] = power[k] * scale;
    }
    // The means follow the power as it came, while the gain is at rest: that anchors them to the
    // noise. Following the levelled power instead ties them to a gain read off themselves, and
    // the estimate's own small bias (a per cent or two at a few dozen bins) then walks their
    // level, and the audio's with it, away without end: down until no column counted, or up
    // until no burst of noise stood over it. Pumped down, or under a burst, they stand still.
    if (steady && std::abs(smoothLogGain_) <= stepLog_) {
        held_ = 0;
        for (const Range& range : ranges_) {
            const float* p = power.data() + range.first;
            float* m = mean_.data() + range.at;
            for (std::size_t i = 0; i < range.count; ++i) {
                const float taken = std::clamp(p[i], m[i] / meanLimit, m[i] * meanLimit);
                m[i] = std::max(m[i] + pull_ * (taken - m[i]), 1e-30F);
            }
        }
    } else {
        settle(logGain);
    }
    return steady;
}

void LevelNormaliser::settle(double logGain) {
    if (held_ == 0 || std::abs(logGain - heldLog_) > stepLog_) {
        held_ = 0;
        heldLog_ = logGain;
        heldSum_ = 0;
    }
    heldSum_ += logGain;
    if (++held_ < settle_) {
        return;
    }
    // Taken as the usual level: the means move to it, the gain is read from there, and the
    // audio is still levelled to the noise it had before, where the detector's floor stands.
    const double newLog = heldSum_ / static_cast<double>(held_);
    usualLog_ += newLog;
    const auto factor = static_cast<float>(std::exp(newLog));
    for (float& m : mean_) {
        m = std::max(m * factor, 1e-30F);
    }
    lastLogGain_ -= newLog;
    smoothLogGain_ -= newLog;
    held_ = 0;
}

} // namespace detect
