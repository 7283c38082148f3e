// SPDX-License-Identifier: MIT
#include "detect/complex_fft.h"

#include "detect/kiss_fft_library.h"

#include <new>
#include <vector>

namespace detect {

struct ComplexFft::State {
    kiss_fft_cfg config = nullptr;
    std::vector<kiss_fft_cpx> in, out;
};

ComplexFft::ComplexFft(std::size_t size) : size_(size), state_(std::make_unique<State>()) {
    state_->config = kissFftLibrary().complexAlloc(static_cast<int>(size), 0, nullptr, nullptr);
    if (state_->config == nullptr) {
        throw std::bad_alloc();
    }
    state_->in.resize(size);
    state_->out.resize(size);
}

ComplexFft::~ComplexFft() {
    // The library's free is the C library's (kiss_fft_free is a macro for it).
    kiss_fft_free(state_->config);
}

void ComplexFft::power(std::span<const std::complex<float>> samples, std::span<float> power) {
    for (std::size_t n = 0; n < size_; ++n) {
        state_->in[n] = {samples[n].real(), samples[n].imag()};
    }
    kissFftLibrary().complex(state_->config, state_->in.data(), state_->out.data());
    for (std::size_t k = 0; k < size_; ++k) {
        const kiss_fft_cpx c = state_->out[k];
        power[k] = c.r * c.r + c.i * c.i;
    }
}

} // namespace detect
