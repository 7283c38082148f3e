// SPDX-License-Identifier: MIT
#include "detect/down_converter.h"

#include "detect/errors.h"
#include "detect/hertz_text.h"
#include "platform/plain_number.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace detect {
namespace {

constexpr std::size_t oscillatorBlock = 4096;
// The boxcars of the first stage: three give zeros of third order.
constexpr std::size_t boxcarOrder = 3;
// The second stage's share of the decimation: the largest divisor up to this.
constexpr std::size_t longestSecond = 16;

struct Plan {
    std::size_t first = 1, second = 1;
};

// The decimation: the largest that leaves at least lowestOutputRate, split so that the second
// stage does a share of 4 to 16 (or all of a small decimation), the first the rest.
Plan plan(double inputRate) {
    const auto most =
        static_cast<std::size_t>(std::floor(inputRate / DownConverter::lowestOutputRate));
    if (most < 1) {
        throw BandError("the beacon's band of ±" + hzText(DownConverter::passHz) +
                        " needs a sample rate of at least " +
                        hzText(DownConverter::lowestOutputRate) + "; the IQ has " +
                        hzText(inputRate));
    }
    if (most <= longestSecond) {
        return {1, most};
    }
    // Down from the largest, the first whose split works; 2 × 16 and up always has one close by.
    for (std::size_t total = most; total > longestSecond; --total) {
        for (std::size_t second = longestSecond; second >= 4; --second) {
            if (total % second == 0) {
                return {total / second, second};
            }
        }
    }
    return {1, longestSecond};
}

DecimatingFilter secondStage(double inputRate, const Plan& plan) {
    const double rate = inputRate / static_cast<double>(plan.first);
    const double outRate = rate / static_cast<double>(plan.second);
    // Stops where the output rate folds the band's edge back onto it.
    return {lowPassTaps(rate, DownConverter::passHz, outRate - DownConverter::passHz,
                        DownConverter::stopDb),
            plan.second};
}

} // namespace

DownConverter::DownConverter(double inputRate, double shiftHz)
    : inputRate_(inputRate), first_({1.0F}, 1), second_({1.0F}, 1), cos_(oscillatorBlock),
      sin_(oscillatorBlock) {
    const Plan split = plan(inputRate);
    if (!(std::abs(shiftHz) + passHz < inputRate / 2)) {
        throw BandError("the beacon lies " + hzText(shiftHz) + " from the centre; at " +
                        hzText(inputRate) + " the IQ holds only up to ±" +
                        hzText(inputRate / 2 - passHz) + " of it with the band around it");
    }
    first_ = {boxcarTaps(split.first, split.first > 1 ? boxcarOrder : 1), split.first};
    second_ = secondStage(inputRate, split);
    const double turn = -2 * std::numbers::pi * shiftHz / inputRate;
    for (std::size_t n = 0; n < oscillatorBlock; ++n) {
        cos_[n] = static_cast<float>(std::cos(turn * static_cast<double>(n)));
        sin_[n] = static_cast<float>(std::sin(turn * static_cast<double>(n)));
    }
    blockStep_ = std::polar(1.0, turn * static_cast<double>(oscillatorBlock));
}

double DownConverter::delaySeconds() const {
    const double firstRate = inputRate_;
    const double secondRate = inputRate_ / static_cast<double>(first_.factor());
    return static_cast<double>(first_.taps() - 1) / 2 / firstRate +
           static_cast<double>(second_.taps() - 1) / 2 / secondRate;
}

double DownConverter::tapsPerInput() const {
    return static_cast<double>(first_.taps()) / static_cast<double>(first_.factor()) +
           static_cast<double>(second_.taps()) / static_cast<double>(decimation());
}

void DownConverter::mix(std::span<const std::complex<float>> in) {
    re_.resize(in.size());
    im_.resize(in.size());
    std::size_t done = 0;
    while (done < in.size()) {
        const std::size_t take = std::min(in.size() - done, oscillatorBlock - phase_);
        const auto c0 = static_cast<float>(start_.real());
        const auto s0 = static_cast<float>(start_.imag());
        for (std::size_t i = 0; i < take; ++i) {
            // The oscillator's turn now: the block's start turned on by the table.
            const float c = c0 * cos_[phase_ + i] - s0 * sin_[phase_ + i];
            const float s = c0 * sin_[phase_ + i] + s0 * cos_[phase_ + i];
            const float x = in[done + i].real();
            const float y = in[done + i].imag();
            re_[done + i] = x * c - y * s;
            im_[done + i] = x * s + y * c;
        }
        done += take;
        phase_ += take;
        if (phase_ == oscillatorBlock) {
            phase_ = 0;
            start_ *= blockStep_;
            start_ /= std::abs(start_);
        }
    }
}

void DownConverter::feed(std::span<const std::complex<float>> in,
                         std::vector<std::complex<float>>& out) {
    mix(in);
    firstRe_.clear();
    firstIm_.clear();
    first_.feed(re_, im_, firstRe_, firstIm_);
    secondRe_.clear();
    secondIm_.clear();
    second_.feed(firstRe_, firstIm_, secondRe_, secondIm_);
    for (std::size_t i = 0; i < secondRe_.size(); ++i) {
        out.emplace_back(secondRe_[i], secondIm_[i]);
    }
}

std::uint64_t DownConverter::skip(std::uint64_t frames) {
    return second_.skip(first_.skip(frames));
}

} // namespace detect
