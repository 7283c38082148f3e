// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"

#include <cstddef>
#include <span>
#include <vector>

namespace detect {

// Filters matched to an echo's decay: for each decay time τ of a bank, a bin's power over the
// floor averaged from a start some columns back with the weights e^(-2t/τ) of a decaying
// amplitude's power, the start weighted most. The newest column closes each filter, so a
// filter's mean tells of an echo that began its reach ago; a longer decay has a longer reach.
class DecayBank {
public:
    // Decays from shortestSeconds, doubling up to longestSeconds.
    DecayBank(const SpectrumLayout& layout, double shortestSeconds, double longestSeconds);

    std::size_t size() const { return weights_.size(); }
    // The columns filter d weighs, from its start to the newest column.
    std::size_t reach(std::size_t d) const { return weights_[d].size(); }
    std::size_t longestReach() const { return weights_.back().size(); }

    // The level of each filter's mean that noise alone exceeds as seldom as a single column's
    // power exceeds singleLevel times its mean, over a floor of that relative variance.
    std::vector<double> levels(double singleLevel, double floorVariance) const;
    // Its inverse for filter d: the single column's level whose level for the filter is `mean`.
    double singleLevel(std::size_t d, double mean, double floorVariance) const;

    // Filter d's mean over the bins [from, to) into out[from, to); row(age) gives the power over
    // the floor, per bin, of the column `age` columns before the newest.
    template <class Row>
    void mean(std::size_t d, const Row& row, std::size_t from, std::size_t to,
              std::span<float> out) const {
        const std::vector<float>& w = weights_[d];
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
                  out.begin() + static_cast<std::ptrdiff_t>(to), 0.0F);
        for (std::size_t j = 0; j < w.size(); ++j) {
            const float weight = w[j] * scale_[d];
            const std::span<const float> column = row(w.size() - 1 - j);
            for (std::size_t k = from; k < to; ++k) {
                out[k] += weight * column[k];
            }
        }
    }

private:
    void add(const SpectrumLayout& layout, std::vector<float> weights);

    std::vector<std::vector<float>> weights_; // oldest first
    std::vector<float> scale_;                // 1 / Σ weights
    std::vector<std::vector<double>> shares_; // of the noise, see noiseShares
};

} // namespace detect
