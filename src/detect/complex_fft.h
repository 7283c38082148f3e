// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

namespace detect {

// The power spectrum of a block of complex samples, through kissfft's complex transform.
class ComplexFft {
public:
    explicit ComplexFft(std::size_t size);
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;
    ~ComplexFft();

    std::size_t size() const { return size_; }
    // power[k] = |X[k]|² for k = 0 … size − 1, the negative frequencies from size/2 on;
    // samples.size() == power.size() == size.
    void power(std::span<const std::complex<float>> samples, std::span<float> power);

private:
    struct State;
    std::size_t size_;
    std::unique_ptr<State> state_;
};

} // namespace detect
