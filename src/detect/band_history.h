// SPDX-License-Identifier: MIT
#pragma once

#include "detect/complex_fft.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace detect {

// The down-converted band's last samples, for an echo's Doppler measured over its whole first
// part at once: one transform of up to partSeconds of it, padded to a fraction of a hertz a bin,
// less the same stretch before the echo (so that the direct wave, steady, falls out). A window
// of 43 ms sees the tone to a few hertz in its noise; half a second of a trail's tone, to
// under one.
class BandHistory {
public:
    static constexpr double partSeconds = 0.5;
    static constexpr double shortestSeconds = 0.1;

    // rate: the band's complex samples a second; delaySeconds: how late they come after their
    // time; keptSeconds: how far back echoes may begin.
    BandHistory(double rate, double delaySeconds, double keptSeconds);
    BandHistory(const BandHistory&) = delete;
    BandHistory& operator=(const BandHistory&) = delete;
    ~BandHistory();

    void take(std::span<const std::complex<float>> samples);
    // Samples lost: what is kept goes, and the stream moves on by them.
    void skip(std::uint64_t samples);
    // The tone's frequency (Hz from the band's 0 Hz) within searchHz of nearHz, over the echo's
    // first part from startSeconds; none when that part is no longer kept or stands no higher
    // than the stretch before it.
    std::optional<double> toneHz(double startSeconds, double seconds, double nearHz,
                                 double searchHz);

private:
    // The power spectrum of the samples from `first` (a stream position), `count` of them,
    // windowed and padded to the transform's size; false when they are not all kept.
    bool spectrum(std::uint64_t first, std::size_t count, std::vector<float>& power);
    const std::complex<float>& at(std::uint64_t position) const;

    double rate_;
    double delaySeconds_;
    std::vector<std::complex<float>> ring_;
    std::uint64_t next_ = 0;  // stream position of the next sample
    std::uint64_t first_ = 0; // of the oldest kept
    std::size_t size_;        // the transform's
    std::unique_ptr<ComplexFft> fft_;
    std::vector<std::complex<float>> padded_;
    std::vector<float> echo_, before_, sorted_;
};

} // namespace detect
