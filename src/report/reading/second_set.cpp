// SPDX-License-Identifier: MIT
#include "report/reading/second_set.h"

namespace report {

SecondSet::SecondSet(platform::UtInstant first, platform::UtInstant end)
    : first_(first), end_(end > first ? end : first),
      words_(static_cast<std::size_t>(end_ - first_ + 63) / 64) {}

bool SecondSet::contains(platform::UtInstant second) const {
    if (second < first_ || second >= end_) {
        return false;
    }
    const auto i = static_cast<std::uint64_t>(second - first_);
    return (words_[i / 64] >> (i % 64) & 1) != 0;
}

} // namespace report
