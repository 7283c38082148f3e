// SPDX-License-Identifier: MIT
#include "detect/decimating_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace detect {
namespace {

// Four sums side by side: their products fill a vector register, where one running sum would
// wait on each addition in turn.
float dot(const float* taps, const float* samples, std::size_t count) {
    float sum[4] = {0, 0, 0, 0};
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            sum[lane] += taps[k + lane] * samples[k + lane];
        }
    }
    for (; k < count; ++k) {
        sum[0] += taps[k] * samples[k];
    }
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

std::vector<float> unitGain(std::vector<double> taps) {
    const double sum = std::accumulate(taps.begin(), taps.end(), 0.0);
    std::vector<float> scaled(taps.size());
    std::transform(taps.begin(), taps.end(), scaled.begin(),
                   [sum](double tap) { return static_cast<float>(tap / sum); });
    return scaled;
}

} // namespace

DecimatingFilter::DecimatingFilter(std::vector<float> taps, std::size_t factor)
    : taps_(std::move(taps)), factor_(std::max<std::size_t>(factor, 1)), re_(taps_.size() - 1),
      im_(taps_.size() - 1) {
    std::reverse(taps_.begin(), taps_.end());
}

void DecimatingFilter::feed(std::span<const float> re, std::span<const float> im,
                            std::vector<float>& outRe, std::vector<float>& outIm) {
    re_.insert(re_.end(), re.begin(), re.end());
    im_.insert(im_.end(), im.begin(), im.end());
    const std::size_t length = taps_.size();
    std::size_t start = 0;
    for (; start + length <= re_.size(); start += factor_) {
        outRe.push_back(dot(taps_.data(), re_.data() + start, length));
        outIm.push_back(dot(taps_.data(), im_.data() + start, length));
    }
    re_.erase(re_.begin(), re_.begin() + static_cast<std::ptrdiff_t>(start));
    im_.erase(im_.begin(), im_.begin() + static_cast<std::ptrdiff_t>(start));
}

std::uint64_t DecimatingFilter::skip(std::uint64_t frames) {
    const std::uint64_t length = taps_.size();
    const std::uint64_t held = re_.size() + frames;
    const std::uint64_t outputs = held < length ? 0 : (held - length) / factor_ + 1;
    const auto kept = static_cast<std::size_t>(held - outputs * factor_);
    re_.assign(kept, 0.0F);
    im_.assign(kept, 0.0F);
    return outputs;
}

std::vector<float> lowPassTaps(double rate, double passHz, double stopHz, double stopDb) {
    // Kaiser's estimates of the window's length and shape for that attenuation and transition.
    const double transition = 2 * std::numbers::pi * (stopHz - passHz) / rate;
    const auto length =
        static_cast<std::size_t>(std::ceil((stopDb - 8) / (2.285 * transition))) | 1U;
    const double beta = stopDb > 50 ? 0.1102 * (stopDb - 8.7)
                                    : 0.5842 * std::pow(stopDb - 21, 0.4) + 0.07886 * (stopDb - 21);
    const double cutoff = (passHz + stopHz) / rate; // of half the rate
    const double middle = static_cast<double>(length - 1) / 2;
    std::vector<double> taps(length);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) - middle;
        const double sinc =
            t == 0 ? cutoff : std::sin(std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        const double x = t / middle;
        taps[n] = sinc * std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1 - x * x))) /
                  std::cyl_bessel_i(0.0, beta);
    }
    return unitGain(taps);
}

std::vector<float> boxcarTaps(std::size_t length, std::size_t order) {
    std::vector<double> taps{1.0};
    for (std::size_t o = 0; o < order; ++o) {
        std::vector<double> wider(taps.size() + length - 1, 0.0);
        for (std::size_t i = 0; i < taps.size(); ++i) {
            for (std::size_t j = 0; j < length; ++j) {
                wider[i + j] += taps[i];
            }
        }
        taps = std::move(wider);
    }
    return unitGain(taps);
}

} // namespace detect
