// SPDX-License-Identifier: MIT
#pragma once

#include "detect/iq_source.h"
#include "detect/sdr_settings.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace detect {

// A dongle served by an rtl_tcp server, on this machine or another (a Raspberry Pi at the
// antenna). The server greets with twelve bytes, "RTL0", the tuner's type and its number of
// gains (big-endian), then streams 8-bit unsigned I/Q pairs; it takes commands of five bytes, a
// code and a big-endian value, and answers none of them, so what the dongle cannot do is
// checked here before it is asked: the rates librtlsdr takes, and the frequencies of the tuner
// the greeting names.
class RtlTcpClient final : public IqSource {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{5000};
        // A server that sends nothing for this long has stalled: the read fails, and the
        // connection is tried again as an unplugged device is.
        std::chrono::milliseconds stall{5000};
    };

    // Connects, reads the greeting and tunes. Throws DeviceError: missing when nobody answers
    // at the address, other when it is no rtl_tcp server or cannot tune as asked (with the
    // numbers).
    RtlTcpClient(const RtlTcpAddress& address, const SdrSettings& settings,
                 const Timeouts& timeouts);
    explicit RtlTcpClient(const RtlTcpAddress& address, const SdrSettings& settings)
        : RtlTcpClient(address, settings, Timeouts{}) {}
    RtlTcpClient(const RtlTcpClient&) = delete;
    RtlTcpClient& operator=(const RtlTcpClient&) = delete;
    ~RtlTcpClient() override;

    double sampleRate() const override { return rate_; }
    double centreHz() const override { return centreHz_; }
    // Fills the whole span, waiting for the server. Throws DeviceError (missing) when the server
    // closes the connection or stalls.
    Read read(std::span<std::complex<float>> samples) override;

    // The tuner the greeting named (1 E4000 … 6 R828D; 0 unknown), and its number of gains.
    std::uint32_t tunerType() const { return tunerType_; }
    std::uint32_t gainCount() const { return gainCount_; }

private:
    void receive(std::span<std::uint8_t> bytes);
    void command(std::uint8_t code, std::uint32_t value);
    std::string where() const;

    RtlTcpAddress address_;
    Timeouts timeouts_;
    int socket_ = -1;
    double rate_ = 0;
    double centreHz_ = 0;
    std::uint32_t tunerType_ = 0;
    std::uint32_t gainCount_ = 0;
    std::vector<std::uint8_t> bytes_;
};

} // namespace detect
