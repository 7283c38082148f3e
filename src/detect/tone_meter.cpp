// SPDX-License-Identifier: MIT
#include "detect/tone_meter.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// The line starts from the column whose strongest bin stands furthest over that bin's noise,
// at least this far (12 dB: the strongest of a hundred bins of noise alone stands that high
// about once in a thousand columns).
constexpr float clearRatio = 16;
// Other columns count when their strongest bin near that tone stands as far over its noise,
// near being where the tone may have drifted by then at up to fastestDrift, and a few bins.
constexpr double fastestDrift = 2500;
constexpr double nearBins = 3;
// The tone is lost after this many columns without it.
constexpr std::size_t lostColumns = 4;
// The noise is what the bins held up to this long before the echo: the lowest quarter's edge,
// which a tone standing in a bin for less than three quarters of the time does not lift, made
// the noise's median (of the exponential distribution, ln 2 over ln 4/3 times the quartile).
constexpr double quietSeconds = 0.2;
constexpr float quartileToMedian = 2.409F;
// A point further than this from the first line is the noise's, and the line is drawn again.
constexpr double outlierBins = 3;
// A tone that stood before an echo: within this of its frequency, this far over the bins'
// noise (6 dB).
constexpr double beforeBins = 1.5;
constexpr float beforeRatio = 4;

struct Line {
    double hz = 0;            // at time 0
    double slope = 0;         // Hz a second
    double middleSeconds = 0; // the points' weighted mean time
};

template <typename Points> std::optional<Line> fit(const Points& points) {
    double w = 0, wt = 0, wf = 0, wtt = 0, wtf = 0;
    std::size_t count = 0;
    for (const auto& p : points) {
        w += p.weight;
        wt += p.weight * p.seconds;
        wf += p.weight * p.hz;
        wtt += p.weight * p.seconds * p.seconds;
        wtf += p.weight * p.seconds * p.hz;
        count += p.weight > 0 ? 1U : 0U;
    }
    const double spread = w * wtt - wt * wt;
    if (count < 2 || spread <= 1e-12 * w * w) {
        return std::nullopt;
    }
    const double slope = (w * wtf - wt * wf) / spread;
    return Line{(wf - slope * wt) / w, slope, wt / w};
}

} // namespace

ToneMeter::ToneMeter(const SpectrumLayout& layout, std::size_t from, std::size_t to,
                     double keptSeconds)
    : layout_(layout), from_(from), to_(to),
      ring_(std::max<std::size_t>(
          8, static_cast<std::size_t>(std::ceil(keptSeconds / layout.hopSeconds())))),
      floor_(to - from) {
    for (Kept& kept : ring_) {
        kept.power.resize(to - from);
    }
}

void ToneMeter::take(const Spectrum& column) {
    Kept& kept = ring_[next_];
    next_ = (next_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
    kept.seconds = column.seconds;
    std::copy(column.power.begin() + static_cast<std::ptrdiff_t>(from_),
              column.power.begin() + static_cast<std::ptrdiff_t>(to_), kept.power.begin());
}

void ToneMeter::clear() {
    count_ = 0;
}

const ToneMeter::Kept& ToneMeter::kept(std::size_t age) const {
    return ring_[(next_ + ring_.size() - 1 - age) % ring_.size()];
}

void ToneMeter::learnFloor(double startSeconds) {
    // Each bin's noise: of what it held before the echo, else of all that is kept.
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
        const auto quartile = values_.begin() + static_cast<std::ptrdiff_t>(values_.size() / 4);
        std::nth_element(values_.begin(), quartile, values_.end());
        floor_[k] = std::max(*quartile * quartileToMedian, 1e-30F);
    }
}

ToneMeter::Point ToneMeter::strongest(const Kept& column, double nearHz, double reachHz) const {
    const double bin = nearHz / layout_.binHz() - static_cast<double>(from_);
    const double reach = reachHz / layout_.binHz();
    const auto low = static_cast<std::size_t>(std::max(0.0, std::ceil(bin - reach)));
    const auto high = std::min(
        floor_.size(), static_cast<std::size_t>(std::max(0.0, std::floor(bin + reach))) + 1);
    std::size_t best = low;
    float bestRatio = 0;
    for (std::size_t k = low; k < high; ++k) {
        const float ratio = column.power[k] / floor_[k];
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = k;
        }
    }
    // Between the bins: a parabola through the levels, over their noise, of the strongest and
    // its neighbours, so that a steady tone beside it pulls it nowhere.
    const auto level = [&](std::size_t k) {
        return std::log(std::max(column.power[k] - floor_[k], 1e-3F * floor_[k]));
    };
    double offset = 0;
    if (best > 0 && best + 1 < floor_.size()) {
        const double left = level(best - 1);
        const double middle = level(best);
        const double right = level(best + 1);
        const double curve = left - 2 * middle + right;
        if (curve < 0) {
            offset = std::clamp(0.5 * (left - right) / curve, -0.5, 0.5);
        }
    }
    return {column.seconds, (static_cast<double>(from_ + best) + offset) * layout_.binHz(),
            bestRatio};
}

void ToneMeter::collect(double startSeconds, double endSeconds) {
    points_.clear();
    order_.clear();
    for (std::size_t age = count_; age-- > 0;) {
        if (kept(age).seconds >= startSeconds && kept(age).seconds <= endSeconds) {
            order_.push_back(age); // oldest first
        }
    }
    const double wholeBand = static_cast<double>(floor_.size()) * layout_.binHz();
    const double middleHz =
        (static_cast<double>(from_) + static_cast<double>(floor_.size()) / 2) * layout_.binHz();
    Point seed;
    std::size_t seedAt = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Point p = strongest(kept(order_[i]), middleHz, wholeBand);
        if (p.weight > seed.weight) {
            seed = p;
            seedAt = i;
        }
    }
    if (seed.weight < clearRatio) {
        return;
    }
    points_.push_back(seed);
    // From the strongest column on and back, each column's tone near the last one found, until
    // the tone has been lost for a while.
    for (const int step : {1, -1}) {
        Point last = seed;
        std::size_t missed = 0;
        for (auto i = static_cast<std::ptrdiff_t>(seedAt) + step;
             i >= 0 && i < static_cast<std::ptrdiff_t>(order_.size()) && missed <= lostColumns;
             i += step) {
            const Kept& column = kept(order_[static_cast<std::size_t>(i)]);
            const double reach =
                nearBins * layout_.binHz() + fastestDrift * std::abs(column.seconds - last.seconds);
            const Point p = strongest(column, last.hz, reach);
            if (p.weight >= clearRatio) {
                points_.push_back(p);
                last = p;
                missed = 0;
            } else {
                ++missed;
            }
        }
    }
    for (Point& p : points_) {
        p.seconds -= startSeconds;
    }
}

bool ToneMeter::stoodBefore(double startSeconds, double hz) const {
    const double bin = hz / layout_.binHz() - static_cast<double>(from_);
    const auto low = static_cast<std::size_t>(std::max(0.0, std::ceil(bin - beforeBins)));
    const auto high = std::min(
        floor_.size(), static_cast<std::size_t>(std::max(0.0, std::floor(bin + beforeBins))) + 1);
    std::size_t looked = 0, stood = 0;
    for (std::size_t age = 0; age < count_; ++age) {
        const Kept& column = kept(age);
        if (column.seconds >= startSeconds - quietSeconds ||
            column.seconds < startSeconds - quietSeconds - beforeSeconds) {
            continue;
        }
        bool standing = false;
        for (std::size_t k = low; k < high; ++k) {
            standing = standing || column.power[k] >= beforeRatio * floor_[k];
        }
        ++looked;
        stood += standing ? 1U : 0U;
    }
    return looked > 0 && static_cast<double>(stood) >= beforeShare * static_cast<double>(looked);
}

ToneMeter::Tone ToneMeter::measure(double startSeconds, double seconds, double peakHz) {
    Tone tone{peakHz, std::nullopt, false};
    if (count_ == 0) {
        return tone;
    }
    learnFloor(startSeconds);
    collect(startSeconds, startSeconds + std::min(seconds, partSeconds));
    if (auto line = fit(points_)) {
        // Once more without what lay far from the line: the noise's peaks, where the tone had
        // faded.
        for (Point& p : points_) {
            if (std::abs(p.hz - (line->hz + line->slope * p.seconds)) >
                outlierBins * layout_.binHz()) {
                p.weight = 0;
            }
        }
        line = fit(points_).value_or(*line);
        // Where the line is surest: at the echo's weighted middle, the mean of its columns.
        tone.peakHz = line->hz + line->slope * line->middleSeconds;
        tone.driftHzPerSecond = line->slope;
    }
    tone.stoodBefore = stoodBefore(startSeconds, tone.peakHz);
    return tone;
}

} // namespace detect
