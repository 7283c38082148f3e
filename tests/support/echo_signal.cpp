// SPDX-License-Identifier: MIT
#include "support/echo_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;

} // namespace

double echoAmplitude(const ToneEcho& echo, double t) {
    const double since = t - echo.start;
    if (since < 0) {
        return 0;
    }
    const double onset = 1 - std::exp(-since / echo.rise);
    if (echo.length <= 0) {
        return onset * std::exp(-since / echo.decay);
    }
    if (since < echo.length) {
        // Fading: two reflecting patches beating, never quite to nothing.
        return onset * (0.6 + 0.4 * std::cos(twoPi * echo.fadeHz * since));
    }
    const double atEnd = 0.6 + 0.4 * std::cos(twoPi * echo.fadeHz * echo.length);
    return atEnd * std::exp(-(since - echo.length) / echo.decay);
}

double echoCycles(const ToneEcho& echo, double t, double carrierCycles) {
    const double since = t - echo.start;
    return carrierCycles + echo.hz * since + 0.5 * echo.driftHzPerSecond * since * since;
}

EchoSignal::EchoSignal(double sampleRate, double noiseRms, std::uint64_t seed)
    : sampleRate_(sampleRate), noiseRms_(noiseRms), random_(seed),
      noise_(0.0F, static_cast<float>(noiseRms)) {}

void EchoSignal::add(const SteadyTone& tone) {
    tones_.push_back({tone, 0, tone.hz, 1});
}

double EchoSignal::amplitude(double snrDb) const {
    // Noise of variance σ² spread over sampleRate/2 puts 100σ²/sampleRate in 50 Hz; a sine of
    // amplitude A has power A²/2.
    const double noiseIn50Hz = 100 * noiseRms_ * noiseRms_ / sampleRate_;
    return std::sqrt(2 * noiseIn50Hz * std::pow(10.0, snrDb / 10));
}

void EchoSignal::render(std::span<float> out) {
    for (float& sample : out) {
        sample = noise_(random_);
    }
    const double first = static_cast<double>(position_) / sampleRate_;
    const double last = first + static_cast<double>(out.size()) / sampleRate_;
    for (const ToneEcho& echo : echoes_) {
        if (!echo.sounds(first, last)) {
            continue;
        }
        const double peak = amplitude(echo.snrDb);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = first + static_cast<double>(i) / sampleRate_;
            out[i] += static_cast<float>(peak * echoAmplitude(echo, t) *
                                         std::sin(twoPi * echoCycles(echo, t)));
        }
    }
    for (const Click& click : clicks_) {
        // A burst of a millisecond, falling fast: broadband.
        const double length = 0.001;
        if (click.at >= last || click.at + length < first) {
            continue;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double since = first + static_cast<double>(i) / sampleRate_ - click.at;
            if (since >= 0 && since < length) {
                const double sign = (static_cast<int>(since * sampleRate_) % 2 == 0) ? 1 : -1;
                out[i] += static_cast<float>(sign * click.amplitude * std::exp(-since / 0.0002));
            }
        }
    }
    for (Running& running : tones_) {
        const SteadyTone& tone = running.tone;
        const double step = tone.driftHzPerSecond / sampleRate_;
        // The swell is slow against one block.
        const double swell = tone.swellDb * std::sin(twoPi * first / tone.swellSeconds);
        const double peak = amplitude(tone.snrDb + swell);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(peak * std::sin(running.phase));
            running.phase = std::fmod(running.phase + twoPi * running.hz / sampleRate_, twoPi);
            running.hz += running.direction * step;
            if (running.hz > tone.highHz || running.hz < tone.lowHz) {
                running.direction = -running.direction;
            }
        }
    }
    position_ += out.size();
}

std::vector<std::int16_t> EchoSignal::pcm16(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * sampleRate_));
    render(samples);
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float x) {
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0F, 1.0F) * 32767));
    });
    return pcm;
}

} // namespace testsupport
