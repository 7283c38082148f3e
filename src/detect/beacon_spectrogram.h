// SPDX-License-Identifier: MIT
#pragma once

#include "detect/columns.h"
#include "detect/complex_fft.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace detect {

// The beacon's band as the detector reads it. The down-converted stream, complex at
// complexRate, is cut into Hann windows as audio is (about 43 ms, four columns a window); the
// spectrum of each runs from −complexRate/2 to +complexRate/2, and is handed on with its bins
// counted from its lowest frequency. So it reads as the spectrum of audio at twice the complex
// rate, whose bin k lies at k × binHz: the beacon itself (0 Hz of Doppler) at zeroHz, the
// positive Doppler above it and the negative below. The detector, its band and its bins' width
// stay as they are for audio.
struct BeaconLayout {
    double complexRate = 4000;
    std::size_t size = 172; // complex samples a window, a multiple of four
    SpectrumLayout spectrum;

    static BeaconLayout forRate(double complexRate);
    // Where the beacon lies on the spectrum's axis, in Hz.
    double zeroHz() const { return complexRate / 2; }
    double dopplerHz(double spectrumHz) const { return spectrumHz - zeroHz(); }
    double spectrumHz(double dopplerHz) const { return dopplerHz + zeroHz(); }
};

// Cuts the down-converted stream into Hann-windowed columns and hands on their power spectra
// as BeaconLayout lays them out.
class BeaconSpectrogram {
public:
    // delaySeconds: how late the stream's samples come after their time (the filters' delay),
    // taken off the columns' times.
    BeaconSpectrogram(const BeaconLayout& layout, double delaySeconds);

    const BeaconLayout& layout() const { return layout_; }

    // Takes the next samples; calls onColumn for every column they complete.
    void feed(std::span<const std::complex<float>> samples,
              const std::function<void(const Spectrum&)>& onColumn);
    // Stands for samples that never arrived: the window being filled is dropped and the
    // stream's time moves on by them.
    void skip(std::uint64_t samples);
    // Stream time of the next sample, in seconds from the first.
    double seconds() const;

private:
    BeaconLayout layout_;
    double delaySeconds_;
    ComplexFft fft_;
    std::vector<float> window_;
    std::vector<std::complex<float>> pending_; // from the next window's first sample on
    std::vector<std::complex<float>> windowed_;
    std::vector<float> transformed_;
    std::vector<float> power_;
    std::uint64_t pendingFrom_ = 0; // stream position of pending_'s first sample
};

} // namespace detect
