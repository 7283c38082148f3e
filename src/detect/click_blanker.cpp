// SPDX-License-Identifier: MIT
#include "detect/click_blanker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace detect {
namespace {

// Gaussian noise passes this many deviations once in some 500 million samples (three hours at
// 48 kHz); a click of a receiver stands tens of them over the noise.
constexpr double clickSigmas = 6;
// The mean follows the offset within a second; the deviation the level within 0.2 s, slow
// against a click, fast against the pumping of a receiver's gain control.
constexpr double meanSeconds = 1.0;
constexpr double powerSeconds = 0.2;
// A click rings on in the receiver's filters a little after its peaks.
constexpr double marginSeconds = 0.002;
// What one sample adds to the deviation is taken at most this many times the deviation's
// square: a click hardly moves it, noise that grew (a burst, a storm) raises it within a
// fraction of a second, and is not silenced for long.
constexpr double mostPowers = 4;

constexpr std::size_t lanes = 8;

} // namespace

ClickBlanker::ClickBlanker(double sampleRate)
    : meanPull_(1 / (meanSeconds * sampleRate)), powerPull_(1 / (powerSeconds * sampleRate)),
      margin_(static_cast<std::size_t>(std::ceil(marginSeconds * sampleRate))),
      learning_(static_cast<std::size_t>(powerSeconds * sampleRate)) {}

bool ClickBlanker::clean(std::span<float> samples, std::span<std::uint8_t> silenced) {
    // The mean and the deviation move over a fraction of a second: each block is judged by those
    // of the blocks before it, and moves them once.
    const bool learnt = seen_ >= learning_;
    const auto mean = static_cast<float>(mean_);
    const auto limit = static_cast<float>(clickSigmas * clickSigmas * power_);
    const auto most =
        learnt ? static_cast<float>(mostPowers * power_) : std::numeric_limits<float>::max();
    double sum = 0;
    double squares = 0;
    std::size_t kept = 0;
    // Most blocks hold no click: centred and summed in lanes, side by side, and looked at again
    // one by one only when a sample stands over the limit.
    float centre = mean;
    bool clean = false;
    if (blanking_ == 0) {
        std::array<float, lanes> sums{};
        std::array<float, lanes> powers{};
        std::array<float, lanes> peaks{};
        std::size_t i = 0;
        for (; i + lanes <= samples.size(); i += lanes) {
            for (std::size_t j = 0; j < lanes; ++j) {
                const float centred = samples[i + j] - mean;
                const float square = centred * centred;
                sums[j] += centred;
                powers[j] += std::min(square, most);
                peaks[j] = std::max(peaks[j], square);
                samples[i + j] = centred;
            }
        }
        float peak = *std::max_element(peaks.begin(), peaks.end());
        for (; i < samples.size(); ++i) {
            const float centred = samples[i] - mean;
            sum += centred;
            squares += std::min(centred * centred, most);
            peak = std::max(peak, centred * centred);
            samples[i] = centred;
        }
        clean = !learnt || peak <= limit;
        if (clean) {
            sum += std::accumulate(sums.begin(), sums.end(), 0.0);
            squares += std::accumulate(powers.begin(), powers.end(), 0.0);
            std::fill(silenced.begin(), silenced.end(), 0);
            kept = samples.size();
        } else {
            centre = 0; // the samples are centred already
            sum = 0;
            squares = 0;
        }
    }
    if (!clean) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float centred = samples[i] - centre;
            const float square = centred * centred;
            if (learnt && square > limit) {
                blanking_ = margin_;
            }
            squares += std::min(square, most);
            silenced[i] = blanking_ > 0 ? 1 : 0;
            if (blanking_ > 0) {
                --blanking_;
                samples[i] = 0;
                continue;
            }
            sum += centred;
            ++kept;
            samples[i] = centred;
        }
    }
    const auto frames = static_cast<double>(samples.size());
    if (samples.empty()) {
        return false;
    }
    // The first blocks set the mean and the level at once, as their average.
    seen_ += samples.size();
    const double meanShare = learnt ? 1 - std::pow(1 - meanPull_, static_cast<double>(kept))
                                    : frames / static_cast<double>(seen_);
    const double powerShare =
        learnt ? 1 - std::pow(1 - powerPull_, frames) : frames / static_cast<double>(seen_);
    if (kept > 0) {
        mean_ += meanShare * sum / static_cast<double>(kept);
    }
    power_ += powerShare * (squares / frames - power_);
    return kept < samples.size();
}

} // namespace detect
