// SPDX-License-Identifier: MIT
#include "detect/hum_canceller.h"

#include <algorithm>
#include <array>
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
    const std::size_t n = samples.size();
    if (n == 0) {
        return;
    }
    // The mains and the input's power once a block: both change over seconds. Summed in lanes,
    // so that the compiler can add them side by side.
    constexpr std::size_t lanes = 8;
    std::array<float, lanes> squares{};
    std::size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        for (std::size_t j = 0; j < lanes; ++j) {
            squares[j] += samples[i + j] * samples[i + j];
        }
    }
    double power = std::accumulate(squares.begin(), squares.end(), 0.0);
    for (; i < n; ++i) {
        power += static_cast<double>(samples[i]) * samples[i];
    }
    const double frames = static_cast<double>(n);
    inputPower_ += (1 - std::pow(1 - inputPull_, frames)) * (power / frames - inputPower_);
    choose(n);
    // Each comb learns from the samples as they came, a click's silence excepted; one not taken
    // out only learns.
    const bool masked =
        !silenced.empty() && std::ranges::any_of(silenced, [](std::uint8_t s) { return s != 0; });
    if (masked) {
        learns_.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            learns_[k] = silenced[k] == 0 ? 1.0F : 0.0F;
        }
    }
    raw_.assign(samples.begin(), samples.end());
    for (Comb& comb : combs_) {
        run(comb, samples, masked ? std::span<const float>(learns_) : std::span<const float>());
    }
}

void HumCanceller::run(Comb& comb, std::span<float> samples, std::span<const float> learns) {
    const std::size_t n = samples.size();
    const float target = &comb == chosen_ ? 1.0F : 0.0F;
    const float pull = comb.pull;
    for (std::size_t from = 0; from < n;) {
        const std::size_t length = std::min(n - from, comb.shape.size() - comb.at);
        float* const point = comb.shape.data() + comb.at;
        const float* const x = raw_.data() + from;
        float* const out = samples.data() + from;
        const float share = comb.share;
        const float step = share == target ? 0.0F : target > share ? fadeStep_ : -fadeStep_;
        if (!learns.empty()) {
            const float* const learn = learns.data() + from;
            for (std::size_t k = 0; k < length; ++k) {
                const float now = std::min(
                    1.0F,
                    std::max(0.0F, share + step * static_cast<float>(static_cast<int>(k) + 1)));
                const float v = x[k];
                const float p = point[k];
                out[k] -= now * learn[k] * p;
                point[k] = p + pull * learn[k] * (v - p);
            }
        } else if (share == 0 && target == 0) {
            for (std::size_t k = 0; k < length; ++k) {
                point[k] += pull * (x[k] - point[k]);
            }
        } else if (share == target) {
            for (std::size_t k = 0; k < length; ++k) {
                const float v = x[k];
                const float p = point[k];
                out[k] -= share * p;
                point[k] = p + pull * (v - p);
            }
        } else {
            // Fading in or out, a step a sample.
            for (std::size_t k = 0; k < length; ++k) {
                const float now = std::min(
                    1.0F,
                    std::max(0.0F, share + step * static_cast<float>(static_cast<int>(k) + 1)));
                const float v = x[k];
                const float p = point[k];
                out[k] -= now * p;
                point[k] = p + pull * (v - p);
            }
        }
        comb.share = std::clamp(share + step * static_cast<float>(length), 0.0F, 1.0F);
        comb.at = comb.at + length == comb.shape.size() ? 0 : comb.at + length;
        from += length;
    }
}

void HumCanceller::skip(std::uint64_t frames) {
    for (Comb& comb : combs_) {
        comb.at = static_cast<std::size_t>((comb.at + frames) % comb.shape.size());
    }
}

} // namespace detect
