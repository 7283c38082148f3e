// SPDX-License-Identifier: MIT
#include "band_power_trigger.h"

#include <cmath>
#include <numeric>

namespace bench {

BandPowerTrigger::BandPowerTrigger(const detect::SpectrumLayout& layout, double lowHz,
                                   double highHz, double thresholdDb)
    : layout_(layout), from_(layout.binOf(lowHz)), to_(layout.binOf(highHz) + 1),
      threshold_(std::pow(10.0, thresholdDb / 10)),
      endLevel_(std::pow(10.0, (thresholdDb - 3) / 10)), pull_(layout.hopSeconds() / 10.0),
      holdColumns_(static_cast<std::size_t>(std::round(0.25 / layout.hopSeconds()))) {}

std::optional<detect::Detection> BandPowerTrigger::take(const detect::Spectrum& column) {
    const double power =
        std::accumulate(column.power.begin() + static_cast<std::ptrdiff_t>(from_),
                        column.power.begin() + static_cast<std::ptrdiff_t>(to_), 0.0);
    ++seen_;
    if (static_cast<double>(seen_) * layout_.hopSeconds() < 1.0) {
        average_ += (power - average_) / static_cast<double>(seen_);
        return std::nullopt;
    }
    const double ratio = power / average_;
    if (!active_) {
        average_ += pull_ * (power - average_);
        if (ratio >= threshold_) {
            active_ = true;
            sinceAbove_ = 0;
            above_ = 1;
            peak_ = ratio;
            echo_ = {column.seconds, 0, 0, 10 * std::log10(ratio)};
        }
        return std::nullopt;
    }
    if (ratio >= endLevel_) {
        sinceAbove_ = 0;
        ++above_;
        echo_.seconds = column.seconds - echo_.startSeconds;
        if (ratio > peak_) {
            peak_ = ratio;
            echo_.snrDb = 10 * std::log10(ratio);
        }
        return std::nullopt;
    }
    if (++sinceAbove_ <= holdColumns_) {
        return std::nullopt;
    }
    active_ = false;
    if (above_ < 2) {
        return std::nullopt;
    }
    return echo_;
}

} // namespace bench
