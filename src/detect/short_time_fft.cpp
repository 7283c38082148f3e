// SPDX-License-Identifier: MIT
#include "detect/short_time_fft.h"

#include "detect/hann_window.h"

#include <algorithm>

namespace detect {

Spectrogram::Spectrogram(const SpectrumLayout& layout)
    // Hann, scaled so that a full-scale sine (of amplitude 1, so ½ at its positive frequency)
    // centred on a bin shows power 1 there.
    : layout_(layout), fft_(layout.fftSize), window_(hannWindow(layout.fftSize, 2)),
      history_(layout.fftSize), windowed_(layout.fftSize), power_(layout.bins()) {}

void Spectrogram::feed(std::span<const float> samples,
                       const std::function<void(const Spectrum&)>& onColumn) {
    const std::size_t size = history_.size();
    while (!samples.empty()) {
        // Samples up to the next column, or to a full window after a gap.
        const std::size_t wanted = filled_ < size ? size - filled_ : layout_.hop - sinceColumn_;
        const std::size_t take = std::min(wanted, samples.size());
        std::copy(history_.begin() + static_cast<std::ptrdiff_t>(take), history_.end(),
                  history_.begin());
        std::copy_n(samples.begin(), take, history_.end() - static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        filled_ = std::min(size, filled_ + take);
        sinceColumn_ += take;
        position_ += take;
        if (take == wanted) {
            column(onColumn);
        }
    }
}

void Spectrogram::column(const std::function<void(const Spectrum&)>& onColumn) {
    sinceColumn_ = 0;
    std::transform(history_.begin(), history_.end(), window_.begin(), windowed_.begin(),
                   [](float x, float w) { return x * w; });
    fft_.power(windowed_, power_);
    const double centre = static_cast<double>(position_) - static_cast<double>(history_.size()) / 2;
    onColumn({centre / layout_.sampleRate, power_});
}

void Spectrogram::skip(std::uint64_t frames) {
    filled_ = 0;
    sinceColumn_ = 0;
    position_ += frames;
}

double Spectrogram::seconds() const {
    return static_cast<double>(position_) / layout_.sampleRate;
}

} // namespace detect
