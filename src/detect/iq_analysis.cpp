// SPDX-License-Identifier: MIT
#include "detect/iq_analysis.h"

namespace detect {
namespace {

DetectorSettings beaconSettings(const DetectorSettings& settings, const BeaconLayout& layout) {
    DetectorSettings beacon = settings;
    beacon.band = {layout.spectrumHz(-IqAnalysis::dopplerLimitHz),
                   layout.spectrumHz(IqAnalysis::dopplerLimitHz)};
    return beacon;
}

// Kept for the drift: an echo is handed on up to fadeSeconds after it faded, and its first
// part lies before that.
double driftKeptSeconds(const DetectorSettings& settings) {
    return settings.fadeSeconds + settings.holdSeconds + 2 * DriftMeter::partSeconds + 1;
}

} // namespace

IqAnalysis::IqAnalysis(double sampleRate, const BeaconTuning& tuning,
                       const DetectorSettings& settings)
    : tuning_(tuning), down_(sampleRate, tuning.beaconHz - tuning.centreHz),
      spectrogram_(BeaconLayout::forRate(down_.outputRate()), down_.delaySeconds()),
      detector_(layout().spectrum, beaconSettings(settings, layout())),
      drift_(layout().spectrum, layout().spectrum.binOf(layout().spectrumHz(-dopplerLimitHz)),
             layout().spectrum.binOf(layout().spectrumHz(dopplerLimitHz)) + 1,
             driftKeptSeconds(settings)) {
    settings_ = beaconSettings(settings, layout());
}

double IqAnalysis::seconds() const {
    return static_cast<double>(framesIn_) / down_.inputRate();
}

void IqAnalysis::feed(std::span<const std::complex<float>> samples, AnalysisSink& sink) {
    band_.clear();
    down_.feed(samples, band_);
    framesIn_ += samples.size();
    spectrogram_.feed(band_, [&](const Spectrum& spectrum) { column(spectrum, sink); });
}

void IqAnalysis::column(const Spectrum& spectrum, AnalysisSink& sink) {
    sink.column(spectrum);
    drift_.take(spectrum);
    if (const auto echo = detector_.take(spectrum)) {
        hand(*echo, sink);
    }
}

void IqAnalysis::hand(const Detection& echo, AnalysisSink& sink) {
    Detection detection = echo;
    detection.dopplerHz = layout().dopplerHz(echo.peakHz);
    detection.peakHz = tuning_.beaconHz + *detection.dopplerHz;
    detection.driftHzPerSecond = drift_.driftHzPerSecond(echo.startSeconds, echo.seconds);
    sink.detection(detection);
}

void IqAnalysis::skip(std::uint64_t frames, AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        hand(echo, sink);
    }
    sink.gap({seconds(), static_cast<double>(frames) / down_.inputRate()});
    framesIn_ += frames;
    spectrogram_.skip(down_.skip(frames));
    drift_.clear();
}

void IqAnalysis::finish(AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        hand(echo, sink);
    }
}

} // namespace detect
