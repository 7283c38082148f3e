// SPDX-License-Identifier: MIT
#include "detect/columns.h"

#include <algorithm>
#include <cmath>

namespace detect {

SpectrumLayout SpectrumLayout::forRate(double sampleRate) {
    // A multiple of four samples nearest to the window's length: the hop is a whole quarter.
    const double wanted = std::max(64.0, sampleRate * windowSeconds);
    const auto size = 4 * static_cast<std::size_t>(std::round(wanted / 4));
    return {sampleRate, size, size / 4};
}

std::size_t SpectrumLayout::binOf(double hz) const {
    const double bin = std::round(hz / binHz());
    return static_cast<std::size_t>(std::clamp(bin, 0.0, static_cast<double>(bins() - 1)));
}

} // namespace detect
