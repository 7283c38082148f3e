// SPDX-License-Identifier: MIT
#include "detect/band_history.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace detect {
namespace {

// A transform's bins a fraction of a hertz apart: eight points for each of the longest part's.
std::size_t transformSize(double rate) {
    std::size_t size = 1;
    while (static_cast<double>(size) < 8 * rate * BandHistory::partSeconds) {
        size *= 2;
    }
    return size;
}

// What stands before the echo is looked at from this long before it began.
constexpr double quietSeconds = 0.2;
// A bin this far over the median before the echo holds a steady line (12 dB).
constexpr float lineRatio = 16;

} // namespace

BandHistory::BandHistory(double rate, double delaySeconds, double keptSeconds)
    : rate_(rate), delaySeconds_(delaySeconds),
      ring_(static_cast<std::size_t>(std::ceil(rate * keptSeconds))), size_(transformSize(rate)),
      padded_(size_), echo_(size_), before_(size_) {}

BandHistory::~BandHistory() = default;

void BandHistory::take(std::span<const std::complex<float>> samples) {
    for (const std::complex<float>& sample : samples) {
        ring_[next_ % ring_.size()] = sample;
        ++next_;
    }
    first_ = std::max(first_, next_ > ring_.size() ? next_ - ring_.size() : 0);
}

void BandHistory::skip(std::uint64_t samples) {
    next_ += samples;
    first_ = next_;
}

const std::complex<float>& BandHistory::at(std::uint64_t position) const {
    return ring_[position % ring_.size()];
}

bool BandHistory::spectrum(std::uint64_t first, std::size_t count, std::vector<float>& power) {
    if (first < first_ || first + count > next_) {
        return false;
    }
    std::fill(padded_.begin(), padded_.end(), std::complex<float>());
    for (std::size_t n = 0; n < count; ++n) {
        const double phase =
            2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count);
        padded_[n] = at(first + n) * static_cast<float>(0.5 - 0.5 * std::cos(phase));
    }
    if (!fft_) {
        fft_ = std::make_unique<ComplexFft>(size_);
    }
    fft_->power(padded_, power);
    return true;
}

std::optional<double> BandHistory::toneHz(double startSeconds, double seconds, double nearHz,
                                          double searchHz) {
    const double length = std::clamp(seconds, shortestSeconds, partSeconds);
    const auto count = static_cast<std::size_t>(length * rate_);
    const double from = (startSeconds + delaySeconds_) * rate_;
    const double before = from - (quietSeconds + length) * rate_;
    if (before < 0 || !spectrum(static_cast<std::uint64_t>(from), count, echo_) ||
        !spectrum(static_cast<std::uint64_t>(before), count, before_)) {
        return std::nullopt;
    }
    const double binHz = rate_ / static_cast<double>(size_);
    const auto binOf = [&](double hz) {
        const auto bin = static_cast<std::int64_t>(std::llround(hz / binHz));
        return static_cast<std::size_t>(
            (bin % static_cast<std::int64_t>(size_) + static_cast<std::int64_t>(size_)) %
            static_cast<std::int64_t>(size_));
    };
    // A steady line (the direct wave, a carrier) stands far over the noise before the echo: its
    // bins are left out, where the noise's beat with it swamps what the echo adds.
    sorted_.assign(before_.begin(), before_.end());
    const auto median = sorted_.begin() + static_cast<std::ptrdiff_t>(sorted_.size() / 2);
    std::nth_element(sorted_.begin(), median, sorted_.end());
    const float line = lineRatio * *median;
    const auto excess = [&](std::size_t bin) {
        return before_[bin % size_] > line ? 0.0F : echo_[bin % size_] - before_[bin % size_];
    };
    const auto reach = static_cast<std::size_t>(std::ceil(searchHz / binHz));
    const std::size_t centre = binOf(nearHz) + size_;
    std::size_t best = centre;
    for (std::size_t k = centre - reach; k <= centre + reach; ++k) {
        best = excess(k) > excess(best) ? k : best;
    }
    if (excess(best) <= 0) {
        return std::nullopt;
    }
    // Between the bins: a parabola through the excess at the strongest and its neighbours.
    const double left = excess(best - 1), middle = excess(best), right = excess(best + 1);
    const double curve = left - 2 * middle + right;
    const double offset = curve < 0 ? std::clamp(0.5 * (left - right) / curve, -0.5, 0.5) : 0.0;
    auto bin = static_cast<double>(best % size_) + offset;
    if (bin >= static_cast<double>(size_) / 2) {
        bin -= static_cast<double>(size_);
    }
    return bin * binHz;
}

} // namespace detect
