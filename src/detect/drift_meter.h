// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace detect {

// How fast an echo's tone moved: the line through the strongest bin of each column of its first
// part, each weighted by how far it stood over that bin's noise before the echo. A steady tone
// (the beacon's direct wave, a carrier) stands no higher during the echo than before it and
// draws nothing. Keeps the last columns of the bins from `from` to `to` (upper one past).
class DriftMeter {
public:
    // How much of an echo is looked at from its start, in seconds: a head echo lasts less.
    static constexpr double partSeconds = 0.5;

    DriftMeter(const SpectrumLayout& layout, std::size_t from, std::size_t to, double keptSeconds);

    void take(const Spectrum& column);
    // The echo's drift in Hz a second, when two of its columns or more stand clear of the
    // noise; of an echo older than what is kept, what is left of it.
    std::optional<double> driftHzPerSecond(double startSeconds, double seconds);
    // A gap: what came before it is no echo's noise any more.
    void clear();

private:
    struct Kept {
        double seconds = 0;
        std::vector<float> power;
    };

    SpectrumLayout layout_;
    std::size_t from_, to_;
    std::vector<Kept> ring_;
    std::size_t next_ = 0, count_ = 0;
    std::vector<float> floor_, values_;
};

} // namespace detect
