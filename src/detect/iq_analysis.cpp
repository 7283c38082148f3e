// SPDX-License-Identifier: MIT
#include "detect/iq_analysis.h"

#include <cmath>

namespace detect {
namespace {

DetectorSettings beaconSettings(const DetectorSettings& settings, const BeaconLayout& layout) {
    DetectorSettings beacon = settings;
    beacon.band = {layout.spectrumHz(-IqAnalysis::dopplerLimitHz),
                   layout.spectrumHz(IqAnalysis::dopplerLimitHz)};
    return beacon;
}

// Kept for the tone: an echo is handed on up to fadeSeconds after it faded, its start lies up
// to its longest before that, and what stood before it before the start.
double toneKeptSeconds(const DetectorSettings& settings) {
    return settings.maxSeconds + settings.fadeSeconds + settings.holdSeconds +
           ToneMeter::beforeSeconds + 1;
}

// A tone that moves less than this over the part measured stands still; it is looked for this
// far from where the columns found it.
constexpr double steadyHz = 5;
constexpr double searchHz = 60;

} // namespace

IqAnalysis::IqAnalysis(double sampleRate, const BeaconTuning& tuning,
                       const DetectorSettings& settings)
    : tuning_(tuning), down_(sampleRate, tuning.beaconHz - tuning.centreHz),
      spectrogram_(BeaconLayout::forRate(down_.outputRate()), down_.delaySeconds()),
      detector_(layout().spectrum, beaconSettings(settings, layout())),
      tone_(layout().spectrum, layout().spectrum.binOf(layout().spectrumHz(-dopplerLimitHz)),
            layout().spectrum.binOf(layout().spectrumHz(dopplerLimitHz)) + 1,
            toneKeptSeconds(settings)),
      history_(down_.outputRate(), down_.delaySeconds(), toneKeptSeconds(settings)) {
    settings_ = beaconSettings(settings, layout());
}

double IqAnalysis::seconds() const {
    return static_cast<double>(framesIn_) / down_.inputRate();
}

void IqAnalysis::feed(std::span<const std::complex<float>> samples, AnalysisSink& sink) {
    band_.clear();
    down_.feed(samples, band_);
    framesIn_ += samples.size();
    history_.take(band_);
    spectrogram_.feed(band_, [&](const Spectrum& spectrum) { column(spectrum, sink); });
}

void IqAnalysis::column(const Spectrum& spectrum, AnalysisSink& sink) {
    sink.column(spectrum);
    tone_.take(spectrum);
    if (const auto echo = detector_.take(spectrum)) {
        hand(*echo, sink);
    }
}

void IqAnalysis::hand(const Detection& echo, AnalysisSink& sink) {
    const ToneMeter::Tone tone = tone_.measure(echo.startSeconds, echo.seconds, echo.peakHz);
    if (tone.stoodBefore) {
        return;
    }
    Detection detection = echo;
    detection.dopplerHz = layout().dopplerHz(tone.peakHz);
    // A tone that stands still over the echo's first part is measured over all of it at once.
    const double part = std::min(echo.seconds, BandHistory::partSeconds);
    if (std::abs(tone.driftHzPerSecond.value_or(0)) * part < steadyHz) {
        if (const auto refined =
                history_.toneHz(echo.startSeconds, echo.seconds, *detection.dopplerHz, searchHz)) {
            detection.dopplerHz = *refined;
        }
    }
    detection.peakHz = tuning_.beaconHz + *detection.dopplerHz;
    detection.driftHzPerSecond = tone.driftHzPerSecond;
    sink.detection(detection);
}

void IqAnalysis::skip(std::uint64_t frames, AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        hand(echo, sink);
    }
    sink.gap({seconds(), static_cast<double>(frames) / down_.inputRate()});
    framesIn_ += frames;
    const std::uint64_t lost = down_.skip(frames);
    spectrogram_.skip(lost);
    history_.skip(lost);
    tone_.clear();
}

void IqAnalysis::finish(AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        hand(echo, sink);
    }
}

} // namespace detect
