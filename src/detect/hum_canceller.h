// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

// Takes mains hum out of the audio: the waveform that repeats with the period of 50 Hz or 60 Hz,
// all its harmonics at once. Each candidate's waveform is learnt as the average of about the last
// second of its periods (a comb whose teeth are a third of a hertz wide, so a tone between the
// harmonics passes whole). The mains is the candidate whose waveform holds clearly more power
// than the noise leaves in such an average, for half a minute on end, and more than the other's;
// its waveform is taken from every sample. With neither, the audio passes as it came.
class HumCanceller {
public:
    explicit HumCanceller(double sampleRate);

    // Cleans the samples in place. Those marked in `silenced` (a click's), when given, stay
    // silent and teach the waveform nothing; give none when no sample of the block is.
    void clean(std::span<float> samples, std::span<const std::uint8_t> silenced = {});
    // Frames that never arrived: the mains went on through them.
    void skip(std::uint64_t frames);
    // The mains frequency found (50 or 60 Hz), or 0 while none is.
    double mainsHz() const;

private:
    // One candidate's waveform over the fewest whole periods that span a whole number of
    // samples, so that every sample falls on a point of it exactly.
    struct Comb {
        double hz = 0;
        std::vector<float> shape;
        float pull = 0; // one pass's share of the average
        std::size_t at = 0;
        std::size_t steadyFrames = 0; // since its power last fell short
        float share = 0;              // of the waveform taken out, fading in and out
    };

    static Comb combFor(double hz, double sampleRate);
    // Takes the mains for the next `frames`, from the waveforms' power now.
    void choose(std::size_t frames);
    // Takes one comb's waveform out of the samples (while it is the mains, or fades) and
    // teaches it the block as it came, weighted by `learns` when given.
    void run(Comb& comb, std::span<float> samples, std::span<const float> learns);

    std::array<Comb, 2> combs_;
    double inputPull_;
    std::size_t steadyFrames_;
    float fadeStep_;
    double inputPower_ = 0;
    const Comb* chosen_ = nullptr;
    std::vector<float> raw_;    // the block as it came
    std::vector<float> learns_; // 1 for a sample that teaches the combs, 0 for a click's
};

} // namespace detect
