// SPDX-License-Identifier: MIT
#include "detect/iq_samples.h"

namespace detect {

std::size_t iqSampleBytes(IqFormat format) {
    return format == IqFormat::unsigned8 ? 2 : 4;
}

void iqFromBytes(IqFormat format, std::span<const std::uint8_t> bytes,
                 std::span<std::complex<float>> samples) {
    if (format == IqFormat::unsigned8) {
        constexpr float zero = 127.5F;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = {(static_cast<float>(bytes[2 * i]) - zero) / zero,
                          (static_cast<float>(bytes[2 * i + 1]) - zero) / zero};
        }
        return;
    }
    const auto value = [&](std::size_t at) {
        const auto raw = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        return static_cast<float>(static_cast<std::int16_t>(raw)) / 32768.0F;
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = {value(4 * i), value(4 * i + 2)};
    }
}

} // namespace detect
