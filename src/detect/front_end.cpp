// SPDX-License-Identifier: MIT
#include "detect/front_end.h"

#include <algorithm>

namespace detect {
namespace {

constexpr std::size_t blockFrames = 4096;

} // namespace

FrontEnd::FrontEnd(const SpectrumLayout& layout, const Band& band)
    : clicks_(layout.sampleRate), hum_(layout.sampleRate), spectrogram_(layout),
      level_(layout, band), lines_(layout, band), samples_(blockFrames), silenced_(blockFrames),
      power_(layout.bins()) {}

void FrontEnd::feed(std::span<const float> samples,
                    const std::function<void(const Spectrum&)>& onColumn) {
    const auto levelled = [&](const Spectrum& column) {
        const bool steady = level_.level(column.power, power_);
        lines_.remove(power_);
        onColumn({column.seconds, power_, steady});
    };
    while (!samples.empty()) {
        const std::size_t take = std::min(samples.size(), samples_.size());
        const std::span<float> block(samples_.data(), take);
        std::copy_n(samples.begin(), take, block.begin());
        samples = samples.subspan(take);
        const std::span<std::uint8_t> silenced(silenced_.data(), take);
        const bool anySilenced = clicks_.clean(block, silenced);
        hum_.clean(block, anySilenced ? silenced : std::span<std::uint8_t>());
        spectrogram_.feed(block, levelled);
    }
}

void FrontEnd::skip(std::uint64_t frames) {
    hum_.skip(frames);
    spectrogram_.skip(frames);
}

} // namespace detect
