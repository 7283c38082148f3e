// SPDX-License-Identifier: MIT
#include "detect/drift_meter.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// A column counts when its strongest bin stands this far over that bin's noise (6 dB).
constexpr float clearRatio = 4;
// The noise is what the bins held up to this long before the echo.
constexpr double quietSeconds = 0.2;

} // namespace

DriftMeter::DriftMeter(const SpectrumLayout& layout, std::size_t from, std::size_t to,
                       double keptSeconds)
    : layout_(layout), from_(from), to_(to),
      ring_(std::max<std::size_t>(
          8, static_cast<std::size_t>(std::ceil(keptSeconds / layout.hopSeconds())))),
      floor_(to - from) {
    for (Kept& kept : ring_) {
        kept.power.resize(to - from);
    }
}

void DriftMeter::take(const Spectrum& column) {
    Kept& kept = ring_[next_];
    next_ = (next_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
    kept.seconds = column.seconds;
    std::copy(column.power.begin() + static_cast<std::ptrdiff_t>(from_),
              column.power.begin() + static_cast<std::ptrdiff_t>(to_), kept.power.begin());
}

void DriftMeter::clear() {
    count_ = 0;
}

std::optional<double> DriftMeter::driftHzPerSecond(double startSeconds, double seconds) {
    const auto kept = [&](std::size_t age) -> const Kept& {
        return ring_[(next_ + ring_.size() - 1 - age) % ring_.size()];
    };
    // Each bin's noise: the median of what it held before the echo, else of all that is kept.
    for (std::size_t k = 0; k < floor_.size(); ++k) {
        values_.clear();
        for (std::size_t age = 0; age < count_; ++age) {
            if (kept(age).seconds < startSeconds - quietSeconds) {
                values_.push_back(kept(age).power[k]);
            }
        }
        if (values_.empty()) {
            for (std::size_t age = 0; age < count_; ++age) {
                values_.push_back(kept(age).power[k]);
            }
        }
        if (values_.empty()) {
            return std::nullopt;
        }
        const auto middle = values_.begin() + static_cast<std::ptrdiff_t>(values_.size() / 2);
        std::nth_element(values_.begin(), middle, values_.end());
        floor_[k] = std::max(*middle, 1e-30F);
    }
    // A weighted least-squares line of the tone's frequency against time.
    const double end = startSeconds + std::min(seconds, partSeconds);
    double w = 0, wt = 0, wf = 0, wtt = 0, wtf = 0;
    std::size_t points = 0;
    for (std::size_t age = 0; age < count_; ++age) {
        const Kept& column = kept(age);
        if (column.seconds < startSeconds || column.seconds > end) {
            continue;
        }
        std::size_t best = 0;
        float bestRatio = 0;
        for (std::size_t k = 0; k < floor_.size(); ++k) {
            const float ratio = column.power[k] / floor_[k];
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = k;
            }
        }
        if (bestRatio < clearRatio) {
            continue;
        }
        // Between the bins: a parabola through the levels of the strongest and its neighbours.
        double offset = 0;
        if (best > 0 && best + 1 < floor_.size()) {
            const double left = std::log(column.power[best - 1] + 1e-30);
            const double middle = std::log(column.power[best] + 1e-30);
            const double right = std::log(column.power[best + 1] + 1e-30);
            const double curve = left - 2 * middle + right;
            if (curve < 0) {
                offset = std::clamp(0.5 * (left - right) / curve, -0.5, 0.5);
            }
        }
        const double hz = (static_cast<double>(from_ + best) + offset) * layout_.binHz();
        const double t = column.seconds - startSeconds;
        const double weight = bestRatio;
        w += weight;
        wt += weight * t;
        wf += weight * hz;
        wtt += weight * t * t;
        wtf += weight * t * hz;
        ++points;
    }
    const double spread = w * wtt - wt * wt;
    if (points < 2 || spread <= 1e-12 * w * w) {
        return std::nullopt;
    }
    return (w * wtf - wt * wf) / spread;
}

} // namespace detect
