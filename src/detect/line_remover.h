// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/columns.h"

#include <cstddef>
#include <span>
#include <vector>

namespace detect {

// Takes steady lines out of the band's columns: a carrier, a tone that drifts slowly (a
// neighbour's oscillator, a birdie), what the hum canceller left of the mains. A line is a run
// of neighbouring bins whose power, averaged over a second, stands clearly over the noise's, and
// that has stood there, bin by neighbouring bin as it drifts, for longer than any echo; its bins
// and a neighbour either side that still holds its leakage are then given the noise's level. A
// fade, a burst of noise or a click does not break it: the second's average bridges them, so a line
// that dips for a moment does not come back as a new tone.
class LineRemover {
public:
    LineRemover(const SpectrumLayout& layout, const Band& band);

    // Takes the lines out of one levelled column in place.
    void remove(std::span<float> power);

private:
    std::size_t first_ = 0; // the bins watched: the band and a margin either side
    std::vector<float> average_;
    std::vector<float> sorted_;
    std::vector<float> heldSeconds_; // how long the line through each bin has stood
    std::vector<float> before_;
    std::vector<float> standing_; // 1 for a bin of a line that has stood long enough
    float noise_ = 0;
    std::size_t columns_ = 0;
    float pull_;
    float hop_;
    std::size_t learning_;
    std::size_t seen_ = 0;
};

} // namespace detect
