// SPDX-License-Identifier: MIT
#pragma once

#include "detect/detection.h"
#include "detect/detector_settings.h"
#include "detect/echo_detector.h"
#include "detect/front_end.h"

#include <cstdint>
#include <span>

namespace detect {

// What an analysis hands on, as it comes: every column, every echo once it has ended, every gap.
class AnalysisSink {
public:
    virtual ~AnalysisSink() = default;
    virtual void column(const Spectrum& /*column*/) {}
    virtual void detection(const Detection& detection) = 0;
    virtual void gap(const Gap& /*gap*/) {}
};

// Audio in, echoes out: the front end, the spectrogram and the detector of one stream, in
// constant memory.
class Analysis {
public:
    // Throws BandError when the band does not fit below half the sample rate; `whose` names what
    // the rate belongs to in that message.
    Analysis(double sampleRate, const DetectorSettings& settings, std::string_view whose);

    const SpectrumLayout& layout() const { return frontEnd_.layout(); }
    const DetectorSettings& settings() const { return settings_; }
    // Stream time of the next sample, in seconds from the first.
    double seconds() const { return frontEnd_.seconds(); }

    // Mono samples, full scale ±1. The sink's columns are the front end's: what the detector sees.
    void feed(std::span<const float> samples, AnalysisSink& sink);
    // Frames that were lost: an echo in progress ends, the sink hears of the gap, and the
    // stream's time moves on by them.
    void skip(std::uint64_t frames, AnalysisSink& sink);
    // The stream has ended: an echo in progress ends with it.
    void finish(AnalysisSink& sink);

private:
    DetectorSettings settings_;
    FrontEnd frontEnd_;
    EchoDetector detector_;
};

} // namespace detect
