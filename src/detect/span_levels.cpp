// SPDX-License-Identifier: MIT
#include "detect/span_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace detect {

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

std::vector<double> symmetricEigenvalues(std::vector<double> a, std::size_t n) {
    // Cyclic Jacobi rotations, each zeroing one off-diagonal element.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0;
        double all = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                all += a[i * n + j] * a[i * n + j];
                off += i == j ? 0 : a[i * n + j] * a[i * n + j];
            }
        }
        if (off <= 1e-24 * all) {
            break;
        }
        for (std::size_t p = 0; p + 1 < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                const double apq = a[p * n + q];
                if (std::abs(apq) < 1e-300) {
                    continue;
                }
                const double theta = (a[q * n + q] - a[p * n + p]) / (2 * apq);
                const double t =
                    std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1);
                const double s = t * c;
                for (std::size_t k = 0; k < n; ++k) {
                    const double kp = a[k * n + p];
                    const double kq = a[k * n + q];
                    a[k * n + p] = c * kp - s * kq;
                    a[k * n + q] = s * kp + c * kq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double pk = a[p * n + k];
                    const double qk = a[q * n + k];
                    a[p * n + k] = c * pk - s * qk;
                    a[q * n + k] = s * pk + c * qk;
                }
            }
        }
    }
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = a[i * n + i];
    }
    return values;
}

namespace {

// ln P(Σ λₖ Eₖ + G > x) for unit exponentials Eₖ and a Gaussian G of variance `spread`, by the
// saddle point (Lugannani and Rice), which is close in the far tail where a gamma of the same
// variance is not: there the largest λ alone decides.
double logTail(std::span<const double> lambdas, double spread, double x) {
    const double largest = *std::max_element(lambdas.begin(), lambdas.end());
    const auto slope = [&](double s) {
        double sum = spread * s;
        for (const double l : lambdas) {
            sum += l / (1 - l * s);
        }
        return sum;
    };
    double low = 0;
    double high = 1 / largest;
    for (int step = 0; step < 200; ++step) {
        const double middle = 0.5 * (low + high);
        (slope(middle) < x ? low : high) = middle;
    }
    const double s = low;
    double cumulant = 0.5 * spread * s * s;
    double curvature = spread;
    for (const double l : lambdas) {
        cumulant -= std::log1p(-l * s);
        curvature += l * l / ((1 - l * s) * (1 - l * s));
    }
    const double w = std::sqrt(std::max(2 * (s * x - cumulant), 1e-300));
    const double u = s * std::sqrt(curvature);
    const double tail = 0.5 * std::erfc(w / std::numbers::sqrt2) +
                        std::exp(-0.5 * w * w) / std::sqrt(2 * std::numbers::pi) * (1 / u - 1 / w);
    return std::log(std::max(tail, 1e-300));
}

} // namespace

std::vector<double> noiseShares(const SpectrumLayout& layout, std::span<const double> weights) {
    // The weighted mean of the columns' powers is a quadratic form of the bin's complex values,
    // correlated as the windows overlap: a sum of unit exponentials weighted by the eigenvalues
    // of the weights within that correlation.
    const std::size_t n = weights.size();
    double total = 0;
    for (const double w : weights) {
        total += w;
    }
    std::vector<double> a(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            a[i * n + j] = std::sqrt(weights[i] * weights[j]) *
                           windowOverlap(layout, i > j ? i - j : j - i) / total;
        }
    }
    return symmetricEigenvalues(std::move(a), n);
}

namespace {

// The level in [low, high) that the mean of these shares exceeds with the chance e^logChance.
// The floor's error scales the whole mean: at level x it adds a spread of x² times its own.
double levelOfChance(std::span<const double> shares, double floorVariance, double logChance,
                     double low, double high) {
    for (int step = 0; step < 100 && high - low > 1e-9 * high; ++step) {
        const double middle = 0.5 * (low + high);
        const double spread = floorVariance * middle * middle;
        (logTail(shares, spread, middle) > logChance ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

constexpr std::array singleShare{1.0};

} // namespace

double meanLevel(std::span<const double> shares, double singleLevel, double floorVariance) {
    // The chance with which a single column's power, over the same floor, exceeds its level
    // (about e^-level: the power over its mean is exponential).
    const double logChance =
        logTail(singleShare, floorVariance * singleLevel * singleLevel, singleLevel);
    return levelOfChance(shares, floorVariance, logChance, 1, 2 + 2 * singleLevel);
}

double singleLevel(std::span<const double> shares, double mean, double floorVariance) {
    // A mean's noise exceeds a level less often than a single column's does: the single level
    // lies above, and is bracketed by doubling.
    const double logChance = logTail(shares, floorVariance * mean * mean, mean);
    double low = std::max(1.0, mean);
    double high = 2 * low;
    while (logTail(singleShare, floorVariance * high * high, high) > logChance) {
        low = high;
        high *= 2;
    }
    return levelOfChance(singleShare, floorVariance, logChance, low, high);
}

std::vector<double> spanLevels(const SpectrumLayout& layout, std::span<const std::size_t> spans,
                               double singleLevel) {
    std::vector<double> levels;
    for (const std::size_t span : spans) {
        const std::vector<double> flat(span, 1.0);
        levels.push_back(meanLevel(noiseShares(layout, flat), singleLevel, 0));
    }
    return levels;
}

} // namespace detect
