#pragma once

#include <cstddef>
#include <span>

namespace detect {

// Takes out what a receiver adds to the audio's level without being sound: its DC offset, and
// clicks (static, a switch), which are silenced. A click is a sample further from the mean than
// clickSigmas times the audio's deviation of the last fraction of a second; the samples from it
// to a margin after the last such sample become silence. The deviation ignores what was
// silenced, so a train of clicks does not raise it.
class ClickBlanker {
public:
    explicit ClickBlanker(double sampleRate);

    // Cleans the samples in place.
    void clean(std::span<float> samples);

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
