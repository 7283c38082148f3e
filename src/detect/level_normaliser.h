// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/columns.h"

#include <cstddef>
#include <span>
#include <vector>

namespace detect {

// Holds the noise's level still under a receiver's gain control: its gain pumps (down at once
// at a click or a strong signal, back up over seconds), and every bin's power moves with it, the
// echo's and the noise's alike. The noise outside the band, far from any echo, tells the gain:
// the mean over those bins of a column's power over each bin's slow mean, each ratio clipped a
// few times over the gain of the column before (a tone or a line there counts as noise a little
// strong), against that of noise alone. The whole column is divided by it, so the detector sees
// the audio at a steady gain, and a tone keeps its height over the noise.
class LevelNormaliser {
public:
    LevelNormaliser(const SpectrumLayout& layout, const Band& band);

    // Levels one column's power per bin into `levelled` (of the same size). False when the gain
    // stepped within the column's window (its level moved further from the last column's than
    // noise moves it: a tone's leakage there is the step's, and stands over the noise it was
    // levelled to), or when the noise stands over its usual level, which no gain control does.
    // A level held away from the usual one for seconds becomes the usual one.
    bool level(std::span<const float> power, std::span<float> levelled);

private:
    // The gain of a column whose ratios are clipped at `clip` times the steady gain.
    double gainOf(std::span<const float> power, double clip) const;
    // Counts the columns away from rest at one level, and takes it as usual when they last.
    void settle(double logGain);

    struct Range {
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t at = 0; // of its first bin in mean_
    };
    std::vector<Range> ranges_; // outside the band, where the gain is read
    std::vector<float> mean_;   // the slow mean power of those bins, at the steady gain
    double bins_ = 0;
    double stepLog_;
    std::size_t learning_;
    std::size_t seen_ = 0;
    std::size_t settle_;
    std::size_t held_ = 0;
    double heldLog_ = 0;
    double heldSum_ = 0;
    double usualLog_ = 0; // the usual level taken, against the first
    float pull_;
    double lastLogGain_ = 0;
    double smoothLogGain_ = 0;
};

} // namespace detect
