// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <span>

namespace detect {

// The sample formats of IQ recordings and of the radios' streams: pairs of I and Q, I first.
enum class IqFormat {
    unsigned8, // bytes, 127.5 the zero (as the dongles give them)
    signed16,  // little-endian two's complement
};

// The bytes of one complex sample.
std::size_t iqSampleBytes(IqFormat format);

// Turns whole samples of `bytes` into `samples` (full scale: magnitude 1, as near as the
// format reaches it); bytes.size() == samples.size() * iqSampleBytes(format).
void iqFromBytes(IqFormat format, std::span<const std::uint8_t> bytes,
                 std::span<std::complex<float>> samples);

} // namespace detect
