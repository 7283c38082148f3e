// SPDX-License-Identifier: MIT
#pragma once

#include "detect/iq_source.h"
#include "detect/sdr_settings.h"

#include <chrono>
#include <cstdint>
#include <string>

struct SoapySDRDevice; // NOLINT: SoapySDR's own declarations
struct SoapySDRStream; // NOLINT

namespace detect {

// A radio reached through SoapySDR (RTL-SDR, Airspy, HackRF and the others of Debian's
// soapysdr0.8-module-* packages), by the arguments of `[sdr] device=`. SoapySDR's library is
// loaded at the first opening, as ALSA's is, so the program starts without it. The rate and the
// centre are checked against what the device says it can do before they are asked for.
class SoapyDevice final : public IqSource {
public:
    // A device that sends nothing for this long is gone (unplugged, its driver stuck).
    static constexpr std::chrono::milliseconds stallTimeout{5000};

    // Opens and tunes. Throws DeviceError: missing when no device matches the arguments, other
    // when it cannot take the rate or the frequency (with the numbers) or refuses a setting.
    explicit SoapyDevice(const SdrSettings& settings);
    SoapyDevice(const SoapyDevice&) = delete;
    SoapyDevice& operator=(const SoapyDevice&) = delete;
    ~SoapyDevice() override;

    double sampleRate() const override { return rate_; }
    double centreHz() const override { return centreHz_; }
    // Fills the whole span. An overflow of the device's buffer is a loss before the samples
    // after it (its length from the device's time stamps where it gives them; otherwise the
    // program's clock finds it). Throws DeviceError (missing) when the stream fails or stalls.
    Read read(std::span<std::complex<float>> samples) override;

private:
    std::string what() const;
    void check(int status, const char* doing) const;

    std::string arguments_;
    SoapySDRDevice* device_ = nullptr;
    SoapySDRStream* stream_ = nullptr;
    double rate_ = 0;
    double centreHz_ = 0;
    // The device's time of the next sample, when it stamps its samples.
    long long nextNs_ = -1;
    // A loss found after the samples of a read, to come before the next one's.
    std::uint64_t pendingLoss_ = 0;
};

} // namespace detect
