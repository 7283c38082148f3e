#include "detect/columns.h"

#include <algorithm>
#include <cmath>

namespace detect {

SpectrumLayout SpectrumLayout::forRate(double sampleRate) {
    const double wanted = std::max(64.0, sampleRate * 0.04);
    const auto size = static_cast<std::size_t>(std::exp2(std::round(std::log2(wanted))));
    return {sampleRate, size, size / 4};
}

std::size_t SpectrumLayout::binOf(double hz) const {
    const double bin = std::round(hz / binHz());
    return static_cast<std::size_t>(std::clamp(bin, 0.0, static_cast<double>(bins() - 1)));
}

} // namespace detect
