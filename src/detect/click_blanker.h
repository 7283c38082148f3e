// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace detect {

// Takes out what a receiver adds to the audio's level without being sound: its DC offset, and
// clicks (static, a switch), which are silenced. A click is a sample further from the mean than
// clickSigmas times the audio's deviation of the last fraction of a second; the samples from it
// to a margin after the last such sample become silence. A sample's share in the deviation is
// bounded, so that a train of clicks hardly raises it while noise that grew soon does.
class ClickBlanker {
public:
    explicit ClickBlanker(double sampleRate);

    // Cleans the samples in place, and marks in `silenced` (of the same size) those it silenced;
    // true when there were any.
    bool clean(std::span<float> samples, std::span<std::uint8_t> silenced);

private:
    double meanPull_;
    double powerPull_;
    std::size_t margin_;
    std::size_t learning_; // samples before the deviation is trusted
    double mean_ = 0;
    double power_ = 0;
    std::size_t blanking_ = 0; // samples still to silence
    std::size_t seen_ = 0;
};

} // namespace detect
