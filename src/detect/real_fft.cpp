#include "detect/real_fft.h"

#include <kiss_fftr.h>
#include <new>

namespace detect {

struct RealFft::State {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> spectrum;
};

RealFft::RealFft(std::size_t size) : size_(size), state_(std::make_unique<State>()) {
    state_->config = kiss_fftr_alloc(static_cast<int>(size), 0, nullptr, nullptr);
    if (state_->config == nullptr) {
        throw std::bad_alloc();
    }
    state_->spectrum.resize(size / 2 + 1);
}

RealFft::~RealFft() {
    kiss_fftr_free(state_->config);
}

void RealFft::power(std::span<const float> samples, std::span<float> power) {
    kiss_fftr(state_->config, samples.data(), state_->spectrum.data());
    for (std::size_t k = 0; k < power.size(); ++k) {
        const kiss_fft_cpx c = state_->spectrum[k];
        power[k] = c.r * c.r + c.i * c.i;
    }
}

} // namespace detect
