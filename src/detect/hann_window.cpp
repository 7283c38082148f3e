// SPDX-License-Identifier: MIT
#include "detect/hann_window.h"

#include <cmath>
#include <numbers>

namespace detect {

std::vector<float> hannWindow(std::size_t size, double sum) {
    std::vector<double> window(size);
    double total = 0;
    for (std::size_t n = 0; n < size; ++n) {
        const double phase =
            2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size);
        window[n] = 0.5 - 0.5 * std::cos(phase);
        total += window[n];
    }
    std::vector<float> scaled(size);
    for (std::size_t n = 0; n < size; ++n) {
        scaled[n] = static_cast<float>(window[n] * sum / total);
    }
    return scaled;
}

} // namespace detect
