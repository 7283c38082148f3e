// SPDX-License-Identifier: MIT
#include "detect/beacon_spectrogram.h"

#include "detect/hann_window.h"

#include <algorithm>
#include <cmath>

namespace detect {

BeaconLayout BeaconLayout::forRate(double complexRate) {
    const auto size =
        4 * static_cast<std::size_t>(std::round(complexRate * SpectrumLayout::windowSeconds / 4));
    // Twice the samples at twice the rate: the same bins' width and column times as audio's.
    return {complexRate, size, {2 * complexRate, 2 * size, size / 2}};
}

BeaconSpectrogram::BeaconSpectrogram(const BeaconLayout& layout, double delaySeconds)
    // Hann, scaled so that a full-scale complex tone centred on a bin shows power 1 there.
    : layout_(layout), delaySeconds_(delaySeconds), fft_(layout.size),
      window_(hannWindow(layout.size, 1)), windowed_(layout.size), transformed_(layout.size),
      power_(layout.spectrum.bins()) {}

void BeaconSpectrogram::feed(std::span<const std::complex<float>> samples,
                             const std::function<void(const Spectrum&)>& onColumn) {
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    const std::size_t size = layout_.size;
    const std::size_t hop = size / 4;
    const std::size_t half = size / 2;
    std::size_t start = 0;
    for (; start + size <= pending_.size(); start += hop) {
        for (std::size_t n = 0; n < size; ++n) {
            windowed_[n] = pending_[start + n] * window_[n];
        }
        fft_.power(windowed_, transformed_);
        // From the lowest frequency up; the last bin, +rate/2, is the lowest's alias.
        std::copy(transformed_.begin() + static_cast<std::ptrdiff_t>(half), transformed_.end(),
                  power_.begin());
        std::copy_n(transformed_.begin(), half, power_.begin() + static_cast<std::ptrdiff_t>(half));
        power_[size] = power_[0];
        const double centre = static_cast<double>(pendingFrom_ + start) + static_cast<double>(half);
        onColumn({centre / layout_.complexRate - delaySeconds_, power_});
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
    pendingFrom_ += start;
}

void BeaconSpectrogram::skip(std::uint64_t samples) {
    pendingFrom_ += pending_.size() + samples;
    pending_.clear();
}

double BeaconSpectrogram::seconds() const {
    return static_cast<double>(pendingFrom_ + pending_.size()) / layout_.complexRate;
}

} // namespace detect
