// SPDX-License-Identifier: MIT
#include "detect/decay_bank.h"

#include "detect/span_levels.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// Power time constants a filter reaches over: past them an echo's power is a twentieth of its
// start's, and the columns add more noise than echo.
constexpr double reachConstants = 3;

} // namespace

DecayBank::DecayBank(const SpectrumLayout& layout, double shortestSeconds, double longestSeconds) {
    for (double decay = shortestSeconds; decay <= longestSeconds * 1.0001; decay *= 2) {
        // The power decays twice as fast as the amplitude.
        const double columns = 0.5 * decay / layout.hopSeconds();
        const auto reach =
            std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(reachConstants * columns)));
        std::vector<float> weights(reach);
        for (std::size_t j = 0; j < reach; ++j) {
            weights[j] = static_cast<float>(std::exp(-static_cast<double>(j) / columns));
        }
        add(layout, std::move(weights));
    }
}

void DecayBank::add(const SpectrumLayout& layout, std::vector<float> weights) {
    double sum = 0;
    for (const float w : weights) {
        sum += w;
    }
    const std::vector<double> exact(weights.begin(), weights.end());
    shares_.push_back(noiseShares(layout, exact));
    weights_.push_back(std::move(weights));
    scale_.push_back(static_cast<float>(1 / sum));
}

std::vector<double> DecayBank::levels(double singleLevel, double floorVariance) const {
    std::vector<double> levels;
    for (const std::vector<double>& shares : shares_) {
        levels.push_back(meanLevel(shares, singleLevel, floorVariance));
    }
    return levels;
}

double DecayBank::singleLevel(std::size_t d, double mean, double floorVariance) const {
    return detect::singleLevel(shares_[d], mean, floorVariance);
}

} // namespace detect
