// SPDX-License-Identifier: MIT
#include "detect/span_levels.h"

#include <cmath>
#include <numbers>

namespace detect {
namespace {

// Below a + 1 the series of the lower function converges fast; above it, Legendre's continued
// fraction of the upper one (evaluated by the modified Lentz method).
double logLowerSeries(double a, double x) {
    double term = 1 / a;
    double sum = term;
    for (int n = 1; n < 1000 && term > sum * 1e-16; ++n) {
        term *= x / (a + n);
        sum += term;
    }
    return std::log(sum) - x + a * std::log(x) - std::lgamma(a);
}

double logUpperFraction(double a, double x) {
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double fraction = d;
    for (int n = 1; n < 1000; ++n) {
        const double an = -n * (n - a);
        b += 2;
        d = an * d + b;
        d = std::abs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::abs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double step = d * c;
        fraction *= step;
        if (std::abs(step - 1) < 1e-15) {
            break;
        }
    }
    return std::log(fraction) - x + a * std::log(x) - std::lgamma(a);
}

} // namespace

double windowOverlap(const SpectrumLayout& layout, std::size_t apart) {
    const std::size_t n = layout.fftSize;
    const std::size_t shift = apart * layout.hop;
    if (shift >= n) {
        return 0;
    }
    const auto hann = [n](std::size_t i) {
        return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                    static_cast<double>(n));
    };
    double overlap = 0;
    double energy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        energy += hann(i) * hann(i);
        if (i + shift < n) {
            overlap += hann(i) * hann(i + shift);
        }
    }
    return overlap / energy;
}

double logUpperGamma(double a, double x) {
    if (x <= 0) {
        return 0;
    }
    if (x < a + 1) {
        return std::log1p(-std::exp(logLowerSeries(a, x)));
    }
    return logUpperFraction(a, x);
}

double floorVariance(const SpectrumLayout& layout, double pull) {
    // An exponential average of unit-variance columns: pull / (2 - pull) of their variance,
    // times their correlation summed over every lag.
    double correlation = 1;
    for (std::size_t apart = 1; windowOverlap(layout, apart) > 0; ++apart) {
        const double r = windowOverlap(layout, apart);
        correlation += 2 * r * r;
    }
    return pull / (2 - pull) * correlation;
}

double weightedLevel(const SpectrumLayout& layout, std::span<const double> weights,
                     double singleLevel, double floorVariance) {
    // A single column's power over its mean is exponential: exceeded with probability e^-level.
    const double logChance = -singleLevel;
    // The variance of the weighted sum of columns, each of variance 1, correlated as they
    // overlap; the gamma distribution of that mean and variance has shape mean² / variance.
    double mean = 0;
    double variance = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        mean += weights[i];
        for (std::size_t j = 0; j < weights.size(); ++j) {
            // The power's correlation is the square of the values'.
            const double r = windowOverlap(layout, i > j ? i - j : j - i);
            variance += weights[i] * weights[j] * r * r;
        }
    }
    const double shape = 1 / (variance / (mean * mean) + floorVariance);
    // The mean's level of that chance, by bisection on the gamma's tail (falling in x).
    double low = 0;
    double high = shape + 10 * (singleLevel + std::sqrt(shape) * (singleLevel + 1));
    for (int step = 0; step < 200 && high - low > 1e-9 * high; ++step) {
        const double middle = 0.5 * (low + high);
        (logUpperGamma(shape, middle) > logChance ? low : high) = middle;
    }
    // Back from the gamma's unit scale to the weighted mean.
    return 0.5 * (low + high) / shape;
}

std::vector<double> spanLevels(const SpectrumLayout& layout, std::span<const std::size_t> spans,
                               double singleLevel) {
    std::vector<double> levels;
    for (const std::size_t span : spans) {
        const std::vector<double> flat(span, 1.0);
        levels.push_back(weightedLevel(layout, flat, singleLevel));
    }
    return levels;
}

} // namespace detect
