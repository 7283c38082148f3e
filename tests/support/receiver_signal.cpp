// SPDX-License-Identifier: MIT
#include "support/receiver_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;
constexpr double attackSeconds = 0.005;
constexpr double releaseSeconds = 1.5;

} // namespace

ReceiverSignal::ReceiverSignal(EchoSignal sky, Receiver receiver, std::uint64_t seed)
    : sky_(std::move(sky)), receiver_(std::move(receiver)), random_(seed), noise_(0.0F, 1.0F),
      noiseRms_(sky_.amplitude(0) / std::sqrt(200 / sky_.sampleRate())) {
    std::uniform_real_distribution unit(0.0, 1.0);
    for (const double db : receiver_.humDb) {
        humAmplitudes_.push_back(sky_.amplitude(db));
        humPhases_.push_back(twoPi * unit(random_));
    }
}

void ReceiverSignal::render(std::span<float> out) {
    sky_.render(out);
    const double rate = sky_.sampleRate();
    const double attack = 1 - std::exp(-1 / (attackSeconds * rate));
    const double release = std::exp(-1 / (releaseSeconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(position_ + i) / rate;
        double x = out[i];
        for (const NoiseBurst& burst : receiver_.bursts) {
            if (t >= burst.at && t < burst.at + burst.seconds) {
                const double rms = noiseRms_ * std::sqrt(std::pow(10.0, burst.overDb / 10) - 1);
                x += rms * noise_(random_);
            }
        }
        if (receiver_.agcLevel > 0) {
            const double level = std::abs(x);
            envelope_ =
                level > envelope_ ? envelope_ + attack * (level - envelope_) : envelope_ * release;
            x *= receiver_.agcLevel / std::max(envelope_, receiver_.agcLevel);
        }
        for (std::size_t h = 0; h < humAmplitudes_.size(); ++h) {
            x += humAmplitudes_[h] *
                 std::sin(twoPi * receiver_.mainsHz * static_cast<double>(h + 1) * t +
                          humPhases_[h]);
        }
        out[i] = static_cast<float>(x + receiver_.dc);
    }
    position_ += out.size();
}

Receiver faultyReceiver(double mainsHz, double noiseRms, double seconds, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution unit(0.0, 1.0);
    Receiver receiver;
    for (double t = 10 * unit(random); t < seconds; t += 10 + 50 * unit(random)) {
        receiver.bursts.push_back({t, 0.1 + 0.9 * unit(random), 3 + 7 * unit(random)});
    }
    // Noise alone keeps the gain near its top; a click pulls it down for seconds.
    receiver.agcLevel = 3 * noiseRms;
    receiver.mainsHz = mainsHz;
    for (int h = 1; h <= 24; ++h) {
        receiver.humDb.push_back(6 + 8 * unit(random));
    }
    receiver.dc = 5 * noiseRms * (unit(random) - 0.5);
    return receiver;
}

} // namespace testsupport
