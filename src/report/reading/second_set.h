// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace report {

// A set of whole UT seconds within a stretch of time fixed when it is made, one bit a second:
// a month and its days either side take about 400 KB however many registrations they hold.
class SecondSet {
public:
    // The seconds from `first` up to (not including) `end`.
    SecondSet(platform::UtInstant first, platform::UtInstant end);

    // A second outside the stretch is not taken: the caller's stretch holds all it gives.
    void insert(platform::UtInstant second) {
        if (second >= first_ && second < end_) {
            const auto i = static_cast<std::uint64_t>(second - first_);
            words_[i / 64] |= std::uint64_t(1) << (i % 64);
        }
    }
    bool contains(platform::UtInstant second) const;

    // Calls `each(from, to)` for each stretch of seconds from `from` up to (not including) `to`
    // that are all in the set, with none right before or after it, in time order: a word of the
    // set at a time, so that a full minute costs as little as an empty one.
    template <typename Each> void forEachRun(Each&& each) const {
        platform::UtInstant from = 0;
        std::uint64_t carry = 0; // the last second of the word before is in the set
        for (std::size_t w = 0; w < words_.size(); ++w) {
            const std::uint64_t bits = words_[w];
            const std::uint64_t before = bits << 1 | carry; // is the second before each in it
            const platform::UtInstant base = first_ + static_cast<platform::UtInstant>(w * 64);
            for (std::uint64_t edges = bits ^ before; edges != 0; edges &= edges - 1) {
                const int at = std::countr_zero(edges);
                if ((bits >> at & 1) != 0) {
                    from = base + at;
                } else {
                    each(from, base + at);
                }
            }
            carry = bits >> 63;
        }
        if (carry != 0) {
            each(from, first_ + static_cast<platform::UtInstant>(words_.size() * 64));
        }
    }

private:
    platform::UtInstant first_;
    platform::UtInstant end_;
    std::vector<std::uint64_t> words_;
};

} // namespace report
