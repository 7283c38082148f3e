// SPDX-License-Identifier: MIT
#include "support/iq_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;

std::complex<float> turn(double cycles, double amplitude) {
    const double phase = twoPi * (cycles - std::floor(cycles));
    return {static_cast<float>(amplitude * std::cos(phase)),
            static_cast<float>(amplitude * std::sin(phase))};
}

} // namespace

IqSignal::IqSignal(double sampleRate, double beaconHz, double noiseRms, std::uint64_t seed)
    : sampleRate_(sampleRate), beaconHz_(beaconHz), noiseRms_(noiseRms), random_(seed),
      noise_(0.0F, static_cast<float>(noiseRms)) {}

double IqSignal::amplitude(double snrDb) const {
    // Noise of variance σ² in I and in Q spread over sampleRate puts 100σ²/sampleRate in 50 Hz;
    // a complex tone of amplitude A has power A².
    const double noiseIn50Hz = 100 * noiseRms_ * noiseRms_ / sampleRate_;
    return std::sqrt(noiseIn50Hz * std::pow(10.0, snrDb / 10));
}

void IqSignal::render(std::span<std::complex<float>> out) {
    for (std::complex<float>& sample : out) {
        const float i = noise_(random_);
        sample = std::complex<float>(i, noise_(random_)) + dc_;
    }
    const double first = static_cast<double>(position_) / sampleRate_;
    const double last = first + static_cast<double>(out.size()) / sampleRate_;
    for (const ToneEcho& echo : echoes_) {
        if (!echo.sounds(first, last)) {
            continue;
        }
        const double peak = amplitude(echo.snrDb);
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = first + static_cast<double>(n) / sampleRate_;
            out[n] += turn(echoCycles(echo, t, beaconHz_ * t), peak * echoAmplitude(echo, t));
        }
    }
    for (const Aircraft& plane : aircraft_) {
        if (plane.start >= last || plane.start + plane.seconds < first) {
            continue;
        }
        const double peak = amplitude(plane.snrDb);
        const double sweep = (plane.toHz - plane.fromHz) / plane.seconds;
        for (std::size_t n = 0; n < out.size(); ++n) {
            const double t = first + static_cast<double>(n) / sampleRate_;
            const double since = t - plane.start;
            if (since < 0 || since > plane.seconds) {
                continue;
            }
            const double swell = std::sin(std::numbers::pi * since / plane.seconds);
            const double cycles =
                beaconHz_ * t + plane.fromHz * since + 0.5 * sweep * since * since;
            out[n] += turn(cycles, peak * swell * swell);
        }
    }
    for (Running& running : tones_) {
        const double peak = amplitude(running.tone.snrDb);
        const double step = (beaconHz_ + running.tone.hz) / sampleRate_;
        for (std::complex<float>& sample : out) {
            sample += turn(running.cycles, peak);
            running.cycles = std::fmod(running.cycles + step, 1.0);
        }
    }
    position_ += out.size();
}

std::vector<std::uint8_t> IqSignal::bytes(detect::IqFormat format, double seconds) {
    std::vector<std::complex<float>> samples(static_cast<std::size_t>(seconds * sampleRate_));
    render(samples);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * detect::iqSampleBytes(format));
    const auto put = [&](float x) {
        const float clipped = std::clamp(x, -1.0F, 1.0F);
        if (format == detect::IqFormat::unsigned8) {
            bytes.push_back(static_cast<std::uint8_t>(std::lround(clipped * 127.5F + 127.5F)));
            return;
        }
        const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(std::clamp(clipped * 32768.0F, -32768.0F, 32767.0F))));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    for (const std::complex<float>& sample : samples) {
        put(sample.real());
        put(sample.imag());
    }
    return bytes;
}

} // namespace testsupport
