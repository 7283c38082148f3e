// SPDX-License-Identifier: MIT
// The floor of the detector's speed: the recording read through libsndfile and cut into the same
// Hann-windowed FFT columns as radiometeor-detect does, and nothing done with them.
// Usage: fft_pass RECORDING
#include "detect/recording.h"
#include "detect/short_time_fft.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fft_pass RECORDING\n");
        return 2;
    }
    try {
        detect::Recording recording(argv[1]);
        detect::Spectrogram spectrogram(detect::SpectrumLayout::forRate(recording.sampleRate()));
        std::vector<float> block(16384);
        double sum = 0;
        while (const std::size_t frames = recording.read(block)) {
            spectrogram.feed(std::span(block).first(frames),
                             [&](const detect::Spectrum& column) { sum += column.power[1]; });
        }
        // Printed so that the columns are not optimised away.
        std::printf("%g\n", sum);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fft_pass: %s\n", e.what());
        return 1;
    }
}
