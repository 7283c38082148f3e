// SPDX-License-Identifier: MIT
#include "detect/hum_canceller.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace detect {
namespace {

constexpr double averageSeconds = 2.0;
// How far the waveform's power must stand over what white noise leaves in the average.
constexpr double foundRatio = 8;
constexpr int mostPeriods = 12;
// Hum stays: a waveform found for this long without a break is the mains, not an echo (even a
// long overdense one) whose tone happens to lie on a harmonic. Hum is taken out from half a
// minute after the audio begins.
constexpr double steadySeconds = 30;
// The waveform is taken out, or no longer, gradually: a line cut off within a window would
// splash over the bins around it.
constexpr double fadeSeconds = 0.5;

} // namespace

HumCanceller::Comb HumCanceller::combFor(double hz, double sampleRate) {
    const double period = sampleRate / hz;
    int periods = 1;
    for (int n = 1; n <= mostPeriods; ++n) {
        if (std::abs(period * n - std::round(period * n)) < 1e-6 * n) {
            periods = n;
            break;
        }
    }
    Comb comb;
    comb.hz = hz;
    comb.shape.resize(static_cast<std::size_t>(std::max(1.0, std::round(period * periods))));
    comb.pull = static_cast<float>(std::min(1.0, periods / (hz * averageSeconds)));
    return comb;
}

HumCanceller::HumCanceller(double sampleRate)
    : combs_{combFor(50, sampleRate), combFor(60, sampleRate)},
      inputPull_(1 / (averageSeconds * sampleRate)),
      steadyFrames_(static_cast<std::size_t>(steadySeconds * sampleRate)),
      fadeStep_(static_cast<float>(1 / (fadeSeconds * sampleRate))) {}

double HumCanceller::mainsHz() const {
    return chosen_ == nullptr ? 0 : chosen_->hz;
}

void HumCanceller::choose(std::size_t frames) {
    chosen_ = nullptr;
    double best = 0;
    for (Comb& comb : combs_) {
        const double energy =
            std::inner_product(comb.shape.begin(), comb.shape.end(), comb.shape.begin(), 0.0);
        // An average of white noise over 1 / pull passes keeps pull / (2 - pull) of its power.
        const double noise = inputPower_ * comb.pull / (2 - comb.pull);
        const double power = energy / static_cast<double>(comb.shape.size());
        comb.steadyFrames = power > foundRatio * noise ? comb.steadyFrames + frames : 0;
        if (comb.steadyFrames >= steadyFrames_ && power > best) {
            best = power;
            chosen_ = &comb;
        }
    }
}

void HumCanceller::clean(std::span<float> samples, std::span<const std::uint8_t> silenced) {
    // The mains and the input's power once a block: both change over seconds.
    double power = 0;
    for (const float x : samples) {
        power += static_cast<double>(x) * x;
    }
    const double frames = static_cast<double>(samples.size());
    if (!samples.empty()) {
        inputPower_ += (1 - std::pow(1 - inputPull_, frames)) * (power / frames - inputPower_);
    }
    choose(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!silenced.empty() && silenced[i] != 0) {
            skip(1);
            continue;
        }
        const float x = samples[i];
        float hum = 0;
        for (Comb& comb : combs_) {
            float& point = comb.shape[comb.at];
            if (&comb == chosen_ ? comb.share < 1 : comb.share > 0) {
                comb.share = &comb == chosen_ ? std::min(1.0F, comb.share + fadeStep_)
                                              : std::max(0.0F, comb.share - fadeStep_);
            }
            hum += comb.share * point;
            point += comb.pull * (x - point);
            comb.at = comb.at + 1 == comb.shape.size() ? 0 : comb.at + 1;
        }
        samples[i] = x - hum;
    }
}

void HumCanceller::skip(std::uint64_t frames) {
    for (Comb& comb : combs_) {
        comb.at = static_cast<std::size_t>((comb.at + frames) % comb.shape.size());
    }
}

} // namespace detect
