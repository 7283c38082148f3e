// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"
#include "detect/real_fft.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace detect {

// Cuts a stream of samples into Hann-windowed columns and hands on their power spectra.
class Spectrogram {
public:
    explicit Spectrogram(const SpectrumLayout& layout);

    const SpectrumLayout& layout() const { return layout_; }

    // Takes the next samples; calls onColumn for every column they complete.
    void feed(std::span<const float> samples, const std::function<void(const Spectrum&)>& onColumn);
    // Stands for frames that never arrived: the window being filled is dropped and the stream's
    // time moves on by them, so later columns keep their true times.
    void skip(std::uint64_t frames);
    // Stream time of the next sample, in seconds from the first.
    double seconds() const;

private:
    void column(const std::function<void(const Spectrum&)>& onColumn);

    SpectrumLayout layout_;
    RealFft fft_;
    std::vector<float> window_;
    std::vector<float> history_; // the last fftSize samples, oldest first
    std::vector<float> windowed_;
    std::vector<float> power_;
    std::size_t filled_ = 0;      // samples in history_ since the last gap
    std::size_t sinceColumn_ = 0; // samples since the last column
    std::uint64_t position_ = 0;  // frames of the stream so far, gaps included
};

} // namespace detect
