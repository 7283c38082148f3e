// SPDX-License-Identifier: MIT
#include "detect/analysis.h"

namespace detect {
namespace {

SpectrumLayout checkedLayout(double sampleRate, const DetectorSettings& settings,
                             std::string_view whose) {
    checkBand(settings.band, sampleRate, whose);
    return SpectrumLayout::forRate(sampleRate);
}

} // namespace

Analysis::Analysis(double sampleRate, const DetectorSettings& settings, std::string_view whose)
    : settings_(settings), frontEnd_(checkedLayout(sampleRate, settings, whose), settings.band),
      detector_(frontEnd_.layout(), settings) {}

void Analysis::feed(std::span<const float> samples, AnalysisSink& sink) {
    frontEnd_.feed(samples, [&](const Spectrum& column) {
        sink.column(column);
        if (const auto echo = detector_.take(column)) {
            sink.detection(*echo);
        }
    });
}

void Analysis::skip(std::uint64_t frames, AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        sink.detection(echo);
    }
    sink.gap({seconds(), static_cast<double>(frames) / layout().sampleRate});
    frontEnd_.skip(frames);
}

void Analysis::finish(AnalysisSink& sink) {
    for (const Detection& echo : detector_.interrupt()) {
        sink.detection(echo);
    }
}

} // namespace detect
