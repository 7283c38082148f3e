#include "detect/click_blanker.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

// Gaussian noise passes this many deviations once in some 500 million samples (three hours at
// 48 kHz); a click of a receiver stands tens of them over the noise.
constexpr double clickSigmas = 6;
// The mean follows the offset within a second; the deviation the level within 0.2 s, slow
// against a click, fast against the pumping of a receiver's gain control.
constexpr double meanSeconds = 1.0;
constexpr double powerSeconds = 0.2;
// A click rings on in the receiver's filters a little after its peaks.
constexpr double marginSeconds = 0.002;
// What one sample adds to the deviation is taken at most this many times the deviation's
// square: a click hardly moves it, noise that grew (a burst, a storm) raises it within a
// fraction of a second, and is not silenced for long.
constexpr double mostPowers = 4;

} // namespace

ClickBlanker::ClickBlanker(double sampleRate)
    : meanPull_(1 / (meanSeconds * sampleRate)), powerPull_(1 / (powerSeconds * sampleRate)),
      margin_(static_cast<std::size_t>(std::ceil(marginSeconds * sampleRate))),
      learning_(static_cast<std::size_t>(powerSeconds * sampleRate)) {}

void ClickBlanker::clean(std::span<float> samples, std::span<std::uint8_t> silenced) {
    const double limit = clickSigmas * clickSigmas;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float& sample = samples[i];
        const double x = sample;
        silenced[i] = 0;
        if (seen_ < learning_) {
            // The first samples set the mean and the level at once.
            ++seen_;
            const double share = 1 / static_cast<double>(seen_);
            mean_ += share * (x - mean_);
            power_ += share * ((x - mean_) * (x - mean_) - power_);
            sample = static_cast<float>(x - mean_);
            continue;
        }
        const double centred = x - mean_;
        const double square = centred * centred;
        if (square > limit * power_) {
            blanking_ = margin_;
        }
        power_ += powerPull_ * (std::min(square, mostPowers * power_) - power_);
        if (blanking_ > 0) {
            --blanking_;
            sample = 0;
            silenced[i] = 1;
            continue;
        }
        mean_ += meanPull_ * centred;
        sample = static_cast<float>(centred);
    }
}

} // namespace detect
