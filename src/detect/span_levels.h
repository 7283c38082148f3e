// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"

#include <cstddef>
#include <span>
#include <vector>

namespace detect {

// The levels that a bin's power, averaged over spans of consecutive columns and taken over the
// noise's mean power in the bin, exceeds in noise alone with one and the same probability: the
// probability with which a single column's power exceeds singleLevel. A longer span averages the
// noise's peaks away and so needs a lower level for the same trust. In Gaussian noise a single
// column's power is exponential; an average of overlapping columns is a sum of exponentials,
// weighted as the windows' overlap correlates the columns.
std::vector<double> spanLevels(const SpectrumLayout& layout, std::span<const std::size_t> spans,
                               double singleLevel);

// A weighted mean of consecutive columns' power over its mean (Σ wᵢ pᵢ / Σ wᵢ) in noise alone
// is Σ λₖ Eₖ, unit exponentials Eₖ weighted by these shares λₖ (they add up to 1).
std::vector<double> noiseShares(const SpectrumLayout& layout, std::span<const double> weights);

// The level such a mean exceeds in noise alone as seldom as a single column exceeds
// singleLevel. floorVariance is the relative variance of the floor the power is taken over
// (see floorVariance()): a long mean's own spread is small, and the floor's error then counts.
double meanLevel(std::span<const double> shares, double singleLevel, double floorVariance);
// Its inverse: the single column's level as seldom exceeded as the mean's level `mean`.
double singleLevel(std::span<const double> shares, double mean, double floorVariance);

// The relative variance of a floor that follows a bin's power in noise alone by `pull` a column
// (an exponential average of the correlated columns).
double floorVariance(const SpectrumLayout& layout, double pull);

// How much of one window's weight two windows `apart` hops apart share: Σ w[n] w[n + apart·hop]
// over Σ w[n]², for the Hann window. A bin's noise in the two columns is correlated by as much.
double windowOverlap(const SpectrumLayout& layout, std::size_t apart);

// The eigenvalues of a symmetric n × n matrix (row by row), in no particular order.
std::vector<double> symmetricEigenvalues(std::vector<double> matrix, std::size_t n);

} // namespace detect
