// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// The mean noise power of each bin of a range, following slow changes: each column pulls it
// towards the column's power by a fraction (one column's share of the floor's time constant),
// the power taken within a factor of the floor either way so that a click or the edge of an
// echo hardly moves it. At the start the fraction is 1/n for the n-th column, so the first
// columns set it quickly. Bins that hold an echo are left out.
class NoiseFloor {
public:
    // bins: the range's size; columnsToLearn: the columns averaged at the start; pull: the
    // fraction taken per column; limitDb: how far from the floor a column's power is taken.
    NoiseFloor(std::size_t bins, std::size_t columnsToLearn, double pull, double limitDb);

    // True once the first columns have been averaged.
    bool learned() const { return seen_ >= columnsToLearn_; }
    float operator[](std::size_t bin) const { return floor_[bin]; }
    std::span<const float> values() const { return floor_; }

    // Takes a column's power per bin of the range; the bins marked in `held` (when given) keep
    // their floor.
    void follow(std::span<const float> power, std::span<const std::uint8_t> held = {});
    // The floor of these bins becomes their power now: a tone that stayed is part of the noise.
    void reset(std::span<const float> power, std::size_t from, std::size_t to);

private:
    std::vector<float> floor_;
    std::size_t columnsToLearn_;
    std::size_t seen_ = 0;
    float pull_;
    float limit_;
};

} // namespace detect
