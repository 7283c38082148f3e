// SPDX-License-Identifier: MIT
#include "detect/soapy_device.h"

#include "detect/errors.h"
#include "detect/shared_library.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <SoapySDR/Device.h>
#include <SoapySDR/Errors.h>
#include <SoapySDR/Formats.h>
#include <SoapySDR/Logger.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace detect {
namespace {

// SoapySDR and its modules log to standard error; ours say the same in the observer's words.
void quiet(SoapySDRLogLevel /*level*/, const char* /*message*/) {}

// How long one read waits for the device before it counts towards a stall.
constexpr long readTimeoutUs = 200'000;

// The part of SoapySDR's C interface a capture uses, loaded when the first device is opened.
struct Soapy {
    decltype(&SoapySDRDevice_makeStrArgs) make;
    decltype(&SoapySDRDevice_unmake) unmake;
    decltype(&SoapySDRDevice_lastError) lastError;
    decltype(&SoapySDRDevice_getSampleRateRange) sampleRateRange;
    decltype(&SoapySDRDevice_setSampleRate) setSampleRate;
    decltype(&SoapySDRDevice_getFrequencyRange) frequencyRange;
    decltype(&SoapySDRDevice_setFrequency) setFrequency;
    decltype(&SoapySDRDevice_setFrequencyCorrection) setFrequencyCorrection;
    decltype(&SoapySDRDevice_hasGainMode) hasGainMode;
    decltype(&SoapySDRDevice_setGainMode) setGainMode;
    decltype(&SoapySDRDevice_setGain) setGain;
    decltype(&SoapySDRDevice_setupStream) setupStream;
    decltype(&SoapySDRDevice_activateStream) activateStream;
    decltype(&SoapySDRDevice_readStream) readStream;
    decltype(&SoapySDRDevice_deactivateStream) deactivateStream;
    decltype(&SoapySDRDevice_closeStream) closeStream;
    decltype(&SoapySDR_errToStr) errorText;
    decltype(&SoapySDR_free) free;
};

Soapy load() {
    // The name of the library the build was made against (Debian's libsoapysdr0.8).
    const SharedLibrary library("libSoapySDR.so.0.8", "open the SDR device");
    Soapy soapy{};
    library.bind("SoapySDRDevice_makeStrArgs", soapy.make);
    library.bind("SoapySDRDevice_unmake", soapy.unmake);
    library.bind("SoapySDRDevice_lastError", soapy.lastError);
    library.bind("SoapySDRDevice_getSampleRateRange", soapy.sampleRateRange);
    library.bind("SoapySDRDevice_setSampleRate", soapy.setSampleRate);
    library.bind("SoapySDRDevice_getFrequencyRange", soapy.frequencyRange);
    library.bind("SoapySDRDevice_setFrequency", soapy.setFrequency);
    library.bind("SoapySDRDevice_setFrequencyCorrection", soapy.setFrequencyCorrection);
    library.bind("SoapySDRDevice_hasGainMode", soapy.hasGainMode);
    library.bind("SoapySDRDevice_setGainMode", soapy.setGainMode);
    library.bind("SoapySDRDevice_setGain", soapy.setGain);
    library.bind("SoapySDRDevice_setupStream", soapy.setupStream);
    library.bind("SoapySDRDevice_activateStream", soapy.activateStream);
    library.bind("SoapySDRDevice_readStream", soapy.readStream);
    library.bind("SoapySDRDevice_deactivateStream", soapy.deactivateStream);
    library.bind("SoapySDRDevice_closeStream", soapy.closeStream);
    library.bind("SoapySDR_errToStr", soapy.errorText);
    library.bind("SoapySDR_free", soapy.free);
    decltype(&SoapySDR_registerLogHandler) setLogHandler = nullptr;
    library.bind("SoapySDR_registerLogHandler", setLogHandler);
    setLogHandler(quiet);
    return soapy;
}

// Loaded once for the process (safe from any thread); a failure is thrown again at the next
// opening, which tries again.
const Soapy& soapy() {
    static const Soapy loaded = load();
    return loaded;
}

// A device's ranges ("1000000 Hz to 3200000 Hz or …"), taken and freed.
struct Ranges {
    std::vector<SoapySDRRange> ranges;

    Ranges(SoapySDRRange* given, std::size_t length) : ranges(given, given + length) {
        soapy().free(given);
    }
    // Nothing said is nothing refused.
    bool hold(double value) const {
        return ranges.empty() || std::ranges::any_of(ranges, [value](const SoapySDRRange& r) {
                   return value >= r.minimum && value <= r.maximum;
               });
    }
    std::string text() const {
        std::string said;
        for (const SoapySDRRange& r : ranges) {
            said += (said.empty() ? "" : " or ") +
                    (r.minimum == r.maximum ? hzText(r.minimum)
                                            : hzText(r.minimum) + " to " + hzText(r.maximum));
        }
        return said;
    }
};

} // namespace

SoapyDevice::SoapyDevice(const SdrSettings& settings)
    : arguments_(settings.device), rate_(settings.rate), centreHz_(settings.centreHz) {
    const Soapy& library = soapy();
    device_ = library.make(arguments_.c_str());
    if (device_ == nullptr) {
        throw DeviceError(DeviceError::Cause::missing,
                          "cannot open the SDR device " + what() + ": " + library.lastError());
    }
    try {
        std::size_t length = 0;
        SoapySDRRange* given = library.sampleRateRange(device_, SOAPY_SDR_RX, 0, &length);
        const Ranges rates(given, length);
        if (!rates.hold(settings.rate)) {
            throw DeviceError(DeviceError::Cause::other, "the SDR device " + what() +
                                                             " takes a rate of " + rates.text() +
                                                             ", not " + hzText(settings.rate));
        }
        const Ranges frequencies(library.frequencyRange(device_, SOAPY_SDR_RX, 0, &length), length);
        if (!frequencies.hold(settings.centreHz)) {
            throw DeviceError(DeviceError::Cause::other,
                              "the SDR device " + what() + " tunes " + frequencies.text() +
                                  ", not center_hz " + hzText(settings.centreHz));
        }
        check(library.setSampleRate(device_, SOAPY_SDR_RX, 0, settings.rate), "set the rate of");
        check(library.setFrequency(device_, SOAPY_SDR_RX, 0, settings.centreHz, nullptr), "tune");
        if (settings.ppm != 0) {
            check(library.setFrequencyCorrection(device_, SOAPY_SDR_RX, 0, settings.ppm),
                  "correct the frequency of");
        }
        if (library.hasGainMode(device_, SOAPY_SDR_RX, 0)) {
            check(library.setGainMode(device_, SOAPY_SDR_RX, 0, !settings.gainDb),
                  "set the gain mode of");
        }
        if (settings.gainDb) {
            check(library.setGain(device_, SOAPY_SDR_RX, 0, *settings.gainDb), "set the gain of");
        }
        const std::size_t channel = 0;
        stream_ = library.setupStream(device_, SOAPY_SDR_RX, SOAPY_SDR_CF32, &channel, 1, nullptr);
        if (stream_ == nullptr) {
            throw DeviceError(DeviceError::Cause::other,
                              "cannot start the stream of the SDR device " + what() + ": " +
                                  library.lastError());
        }
        check(library.activateStream(device_, stream_, 0, 0, 0), "start the stream of");
    } catch (...) {
        if (stream_ != nullptr) {
            library.closeStream(device_, stream_);
        }
        library.unmake(device_);
        throw;
    }
}

SoapyDevice::~SoapyDevice() {
    const Soapy& library = soapy();
    library.deactivateStream(device_, stream_, 0, 0);
    library.closeStream(device_, stream_);
    library.unmake(device_);
}

std::string SoapyDevice::what() const {
    return "\"" + platform::shownText(arguments_) + "\"";
}

void SoapyDevice::check(int status, const char* doing) const {
    if (status != 0) {
        throw DeviceError(DeviceError::Cause::other, std::string("cannot ") + doing +
                                                         " the SDR device " + what() + ": " +
                                                         soapy().errorText(status));
    }
}

// A loss ends the block: the samples before it go now, and the loss, with the samples that came
// after it in the same read, goes before the next block.
IqSource::Read SoapyDevice::read(std::span<std::complex<float>> samples) {
    const Soapy& library = soapy();
    Read read{0, std::exchange(pendingLoss_, 0)};
    long waitedUs = 0;
    while (read.frames < samples.size()) {
        void* buffers[] = {samples.data() + read.frames};
        int flags = 0;
        long long timeNs = 0;
        const int got = library.readStream(device_, stream_, buffers, samples.size() - read.frames,
                                           &flags, &timeNs, readTimeoutUs);
        if (got == SOAPY_SDR_TIMEOUT) {
            waitedUs += readTimeoutUs;
            if (waitedUs >= std::chrono::microseconds(stallTimeout).count()) {
                throw DeviceError(
                    DeviceError::Cause::missing,
                    "the SDR device " + what() + " has sent nothing for " +
                        platform::shortestText(static_cast<double>(stallTimeout.count()) / 1000) +
                        " s");
            }
            continue;
        }
        std::uint64_t lost = 0;
        if (got == SOAPY_SDR_OVERFLOW) {
            // How much, the next stamped samples tell; without stamps, the program's clock.
            lost = nextNs_ < 0 ? 1 : 0;
        } else if (got < 0) {
            throw DeviceError(DeviceError::Cause::missing,
                              "the SDR device " + what() + " failed: " + library.errorText(got));
        } else if ((flags & SOAPY_SDR_HAS_TIME) != 0) {
            if (nextNs_ >= 0 && timeNs > nextNs_) {
                lost = static_cast<std::uint64_t>(
                    std::llround(static_cast<double>(timeNs - nextNs_) * 1e-9 * rate_));
            }
            nextNs_ = timeNs + std::llround(got / rate_ * 1e9);
        }
        const std::size_t came = got > 0 ? static_cast<std::size_t>(got) : 0;
        if (lost > 0 && read.frames > 0) {
            pendingLoss_ = lost + came;
            return read;
        }
        read.lostFrames += lost;
        read.frames += came;
        waitedUs = 0;
    }
    return read;
}

} // namespace detect
