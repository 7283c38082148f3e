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
// column's power is exponential; an average of overlapping columns is taken as the gamma
// distribution of the same mean and variance, the variance from the window's overlap.
std::vector<double> spanLevels(const SpectrumLayout& layout, std::span<const std::size_t> spans,
                               double singleLevel);

// The same for a weighted mean of consecutive columns (Σ wᵢ pᵢ / Σ wᵢ, the oldest first): the
// level it exceeds in noise alone as seldom as a single column exceeds singleLevel.
// floorVariance is the relative variance of the floor the power is taken over (see
// floorVariance()): a long mean's own spread is small, and the floor's error then counts.
double weightedLevel(const SpectrumLayout& layout, std::span<const double> weights,
                     double singleLevel, double floorVariance = 0);

// The relative variance of a floor that follows a bin's power in noise alone by `pull` a column
// (an exponential average of the correlated columns).
double floorVariance(const SpectrumLayout& layout, double pull);

// How much of one window's weight two windows `apart` hops apart share: Σ w[n] w[n + apart·hop]
// over Σ w[n]², for the Hann window. A bin's noise in the two columns is correlated by as much.
double windowOverlap(const SpectrumLayout& layout, std::size_t apart);

// The natural logarithm of the regularised upper incomplete gamma function Q(a, x): the
// probability that a gamma variable of shape a and scale 1 exceeds x.
double logUpperGamma(double a, double x);

} // namespace detect
