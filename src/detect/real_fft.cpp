// SPDX-License-Identifier: MIT
#include "detect/real_fft.h"

#include "detect/shared_library.h"

#include <kiss_fftr.h>
#include <new>

namespace detect {
namespace {

// kissfft's real transform, loaded at the first transform made.
struct KissFft {
    decltype(&kiss_fftr_alloc) alloc;
    decltype(&kiss_fftr) transform;
};

KissFft load() {
    const SharedLibrary library(KISSFFT_SONAME, "analyse the sound");
    KissFft kiss{};
    library.bind("kiss_fftr_alloc", kiss.alloc);
    library.bind("kiss_fftr", kiss.transform);
    return kiss;
}

// Loaded once for the process (safe from any thread); a failure is thrown again at the next
// call, which tries again.
const KissFft& kissFft() {
    static const KissFft kiss = load();
    return kiss;
}

} // namespace

struct RealFft::State {
    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> spectrum;
};

RealFft::RealFft(std::size_t size) : size_(size), state_(std::make_unique<State>()) {
    state_->config = kissFft().alloc(static_cast<int>(size), 0, nullptr, nullptr);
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
    kissFft().transform(state_->config, samples.data(), state_->spectrum.data());
    for (std::size_t k = 0; k < power.size(); ++k) {
        const kiss_fft_cpx c = state_->spectrum[k];
        power[k] = c.r * c.r + c.i * c.i;
    }
}

} // namespace detect
