// SPDX-License-Identifier: MIT
#include "detect/real_fft.h"

#include "detect/kiss_fft_library.h"

#include <new>
#include <vector>

namespace detect {

struct RealFft::State {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> spectrum;
};

RealFft::RealFft(std::size_t size) : size_(size), state_(std::make_unique<State>()) {
    state_->config = kissFftLibrary().realAlloc(static_cast<int>(size), 0, nullptr, nullptr);
    if (state_->config == nullptr) {
        throw std::bad_alloc();
    }
    state_->spectrum.resize(size / 2 + 1);
}

RealFft::~RealFft() {
    // The library's free is the C library's (kiss_fftr_free is a macro for it).
    kiss_fftr_free(state_->config);
}

void RealFft::power(std::span<const float> samples, std::span<float> power) {
    kissFftLibrary().real(state_->config, samples.data(), state_->spectrum.data());
    for (std::size_t k = 0; k < power.size(); ++k) {
        const kiss_fft_cpx c = state_->spectrum[k];
        power[k] = c.r * c.r + c.i * c.i;
    }
}

} // namespace detect
