// SPDX-License-Identifier: MIT
// A SoapySDR device module of the tests' own, "driver=radiometeortest", found through
// SOAPY_SDR_PLUGIN_PATH: a radio without hardware whose samples, limits and faults the test
// names in the device's arguments.
//
//   samples: sample k is (k mod 1000) / 1000 - j (k mod 1000) / 1000, stamped with its time
//   log=FILE          each setting as it is made: "rate 2048000", "frequency 143030000", ...
//   overflow_at=N     at sample N one overflow, after which `overflow_lost` samples are gone
//   fail_at=N         from sample N on, the stream fails (SOAPY_SDR_STREAM_ERROR)
//   silent_at=N       from sample N on, nothing comes (SOAPY_SDR_TIMEOUT at once)
//   no_device=1       there is no radio
//
// Rates 1 MS/s to 3.2 MS/s, frequencies 24 MHz to 1766 MHz, a gain mode and a gain.

#include <SoapySDR/Device.hpp>
#include <SoapySDR/Errors.hpp>
#include <SoapySDR/Formats.hpp>
#include <SoapySDR/Registry.hpp>
#include <SoapySDR/Time.hpp>
#include <algorithm>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <stdexcept>
#include <string>

namespace {

std::uint64_t number(const SoapySDR::Kwargs& args, const char* key) {
    const auto found = args.find(key);
    return found == args.end() ? 0 : std::stoull(found->second);
}

class TestDevice final : public SoapySDR::Device {
public:
    explicit TestDevice(const SoapySDR::Kwargs& args)
        : overflowAt_(number(args, "overflow_at")), overflowLost_(number(args, "overflow_lost")),
          failAt_(number(args, "fail_at")), silentAt_(number(args, "silent_at")) {
        if (const auto log = args.find("log"); log != args.end()) {
            log_.open(log->second, std::ios::app);
            log_ << std::fixed << std::setprecision(1);
        }
    }

    std::string getDriverKey() const override { return "radiometeortest"; }
    std::string getHardwareKey() const override { return "radiometeortest"; }
    size_t getNumChannels(const int direction) const override {
        return direction == SOAPY_SDR_RX ? 1 : 0;
    }

    SoapySDR::RangeList getSampleRateRange(const int, const size_t) const override {
        return {SoapySDR::Range(1e6, 3.2e6)};
    }
    void setSampleRate(const int, const size_t, const double rate) override {
        rate_ = rate;
        note("rate", rate);
    }
    double getSampleRate(const int, const size_t) const override { return rate_; }
    SoapySDR::RangeList getFrequencyRange(const int, const size_t) const override {
        return {SoapySDR::Range(24e6, 1766e6)};
    }
    void setFrequency(const int, const size_t, const double frequency,
                      const SoapySDR::Kwargs&) override {
        note("frequency", frequency);
    }
    void setFrequencyCorrection(const int, const size_t, const double ppm) override {
        note("correction", ppm);
    }
    bool hasGainMode(const int, const size_t) const override { return true; }
    void setGainMode(const int, const size_t, const bool automatic) override {
        note("automatic", automatic ? 1 : 0);
    }
    void setGain(const int, const size_t, const double gain) override { note("gain", gain); }

    SoapySDR::Stream* setupStream(const int, const std::string& format, const std::vector<size_t>&,
                                  const SoapySDR::Kwargs&) override {
        if (format != SOAPY_SDR_CF32) {
            throw std::runtime_error("CF32 only");
        }
        note("stream", 0);
        return reinterpret_cast<SoapySDR::Stream*>(this);
    }
    void closeStream(SoapySDR::Stream*) override {}
    int activateStream(SoapySDR::Stream*, const int, const long long, const size_t) override {
        return 0;
    }
    int deactivateStream(SoapySDR::Stream*, const int, const long long) override { return 0; }

    int readStream(SoapySDR::Stream*, void* const* buffs, const size_t numElems, int& flags,
                   long long& timeNs, const long) override {
        if (failAt_ > 0 && position_ >= failAt_) {
            return SOAPY_SDR_STREAM_ERROR;
        }
        if (silentAt_ > 0 && position_ >= silentAt_) {
            return SOAPY_SDR_TIMEOUT;
        }
        if (overflowAt_ > 0 && position_ >= overflowAt_) {
            overflowAt_ = 0;
            position_ += overflowLost_;
            return SOAPY_SDR_OVERFLOW;
        }
        // At most 1000 samples a call, as a device's transfers come, and never across a fault.
        std::size_t count = std::min<std::size_t>(numElems, 1000);
        for (const std::uint64_t at : {overflowAt_, failAt_, silentAt_}) {
            if (at > position_) {
                count = std::min<std::size_t>(count, at - position_);
            }
        }
        auto* out = static_cast<std::complex<float>*>(buffs[0]);
        for (std::size_t i = 0; i < count; ++i) {
            const float value = static_cast<float>((position_ + i) % 1000) / 1000;
            out[i] = {value, -value};
        }
        flags = SOAPY_SDR_HAS_TIME;
        timeNs = SoapySDR::ticksToTimeNs(static_cast<long long>(position_), rate_);
        position_ += count;
        return static_cast<int>(count);
    }

private:
    void note(const char* what, double value) {
        if (log_) {
            log_ << what << ' ' << value << std::endl;
        }
    }

    std::uint64_t overflowAt_, overflowLost_, failAt_, silentAt_;
    std::uint64_t position_ = 0;
    double rate_ = 2048000;
    std::ofstream log_;
};

// A driver named in the arguments is made without a search: the module answers as a real one
// does when its radio is not plugged in.
SoapySDR::KwargsList find(const SoapySDR::Kwargs& args) {
    if (number(args, "no_device") != 0) {
        return {};
    }
    SoapySDR::Kwargs found = args;
    found["driver"] = "radiometeortest";
    return {found};
}

SoapySDR::Device* make(const SoapySDR::Kwargs& args) {
    if (number(args, "no_device") != 0) {
        throw std::runtime_error("no radio plugged in");
    }
    return new TestDevice(args);
}

const SoapySDR::Registry registration("radiometeortest", &find, &make, SOAPY_SDR_ABI_VERSION);

} // namespace
