#pragma once

#include "report/ut_time.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace report {

// A set of whole UT seconds within a stretch of time fixed when it is made, one bit a second:
// a month and its days either side take about 400 KB however many registrations they hold.
class SecondSet {
public:
    // The seconds from `first` up to (not including) `end`.
    SecondSet(UtInstant first, UtInstant end);

    // A second outside the stretch is not taken: the caller's stretch holds all it gives.
    void insert(UtInstant second) {
        if (second >= first_ && second < end_) {
            const auto i = static_cast<std::uint64_t>(second - first_);
            words_[i / 64] |= std::uint64_t(1) << (i % 64);
        }
    }
    bool contains(UtInstant second) const;

    // Calls `each(second)` for the seconds in the set, in time order.
    template <typename Each> void forEach(Each&& each) const {
        for (std::size_t w = 0; w < words_.size(); ++w) {
            for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
                each(first_ + static_cast<UtInstant>(w * 64) + std::countr_zero(bits));
            }
        }
    }

private:
    UtInstant first_;
    UtInstant end_;
    std::vector<std::uint64_t> words_;
};

} // namespace report
