// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace detect {

// The power spectrum of a block of real samples, through kissfft's real transform.
class RealFft {
public:
    explicit RealFft(std::size_t size);
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    ~RealFft();

    std::size_t size() const { return size_; }
    // power[k] = |X[k]|² for k = 0 … size/2; samples.size() == size, power.size() == size/2 + 1.
    void power(std::span<const float> samples, std::span<float> power);

private:
    struct State;
    std::size_t size_;
    std::unique_ptr<State> state_;
};

} // namespace detect
