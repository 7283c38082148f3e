// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/click_blanker.h"
#include "detect/columns.h"
#include "detect/hum_canceller.h"
#include "detect/level_normaliser.h"
#include "detect/line_remover.h"
#include "detect/short_time_fft.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace detect {

// A receiver's audio made fit for the detector, and its spectrogram: the DC offset and clicks
// taken out, then the mains hum, each column's level held still against the receiver's gain
// control, and the steady lines (a carrier, a slowly drifting tone) taken out of the band. What
// it hands on is what the detector sees.
class FrontEnd {
public:
    FrontEnd(const SpectrumLayout& layout, const Band& band);

    const SpectrumLayout& layout() const { return spectrogram_.layout(); }
    // Stream time of the next sample, in seconds from the first.
    double seconds() const { return spectrogram_.seconds(); }
    // The mains frequency whose hum is taken out, or 0.
    double mainsHz() const { return hum_.mainsHz(); }

    // Mono samples, full scale ±1; calls onColumn for every column they complete.
    void feed(std::span<const float> samples, const std::function<void(const Spectrum&)>& onColumn);
    // Stands for frames that never arrived (see Spectrogram::skip).
    void skip(std::uint64_t frames);

private:
    ClickBlanker clicks_;
    HumCanceller hum_;
    Spectrogram spectrogram_;
    LevelNormaliser level_;
    LineRemover lines_;
    std::vector<float> samples_;
    std::vector<std::uint8_t> silenced_;
    std::vector<float> power_;
};

} // namespace detect
