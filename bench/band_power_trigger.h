// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"
#include "detect/detection.h"

#include <optional>

namespace bench {

// The field's usual trigger, the floor the detector is measured against: the band's total power
// over its own running average. An echo starts when the power rises thresholdDb above the
// average and lasts while it stays within 3 dB of that, allowing dips as the detector does; the
// average follows the band outside echoes with a time constant of 10 s.
class BandPowerTrigger {
public:
    BandPowerTrigger(const detect::SpectrumLayout& layout, double lowHz, double highHz,
                     double thresholdDb);

    std::optional<detect::Detection> take(const detect::Spectrum& column);

private:
    detect::SpectrumLayout layout_;
    std::size_t from_, to_;
    double threshold_, endLevel_;
    double pull_;
    double average_ = 0;
    std::size_t seen_ = 0;
    std::size_t holdColumns_;
    bool active_ = false;
    std::size_t sinceAbove_ = 0;
    int above_ = 0;
    detect::Detection echo_;
    double peak_ = 0;
};

} // namespace bench
