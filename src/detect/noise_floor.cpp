// SPDX-License-Identifier: MIT
#include "detect/noise_floor.h"

#include <algorithm>
#include <cmath>

namespace detect {

NoiseFloor::NoiseFloor(std::size_t bins, std::size_t columnsToLearn, double pull, double limitDb)
    : floor_(bins), columnsToLearn_(std::max<std::size_t>(columnsToLearn, 1)),
      pull_(static_cast<float>(pull)), limit_(static_cast<float>(std::pow(10.0, limitDb / 10))) {}

void NoiseFloor::follow(std::span<const float> power, std::span<const std::uint8_t> held) {
    if (!learned()) {
        const float share = 1.0F / static_cast<float>(++seen_);
        for (std::size_t k = 0; k < floor_.size(); ++k) {
            floor_[k] += share * (power[k] - floor_[k]);
        }
        return;
    }
    for (std::size_t k = 0; k < floor_.size(); ++k) {
        if (!held.empty() && held[k] != 0) {
            continue;
        }
        const float taken = std::clamp(power[k], floor_[k] / limit_, floor_[k] * limit_);
        floor_[k] += pull_ * (taken - floor_[k]);
    }
}

void NoiseFloor::reset(std::span<const float> power, std::size_t from, std::size_t to) {
    std::copy(power.begin() + static_cast<std::ptrdiff_t>(from),
              power.begin() + static_cast<std::ptrdiff_t>(to),
              floor_.begin() + static_cast<std::ptrdiff_t>(from));
}

} // namespace detect
