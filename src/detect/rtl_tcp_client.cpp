// SPDX-License-Identifier: MIT
#include "detect/rtl_tcp_client.h"

#include "detect/errors.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace detect {
namespace {

// The commands of the protocol that tuning needs.
enum Command : std::uint8_t {
    setFrequency = 0x01,
    setSampleRate = 0x02,
    setGainMode = 0x03,            // 0 the tuner's automatic gain, 1 manual
    setGain = 0x04,                // in tenths of a dB
    setFrequencyCorrection = 0x05, // in whole ppm
};

struct Span {
    double lowHz, highHz;
};

// What librtlsdr tunes with each tuner, and the rates it takes.
std::vector<Span> tunerSpans(std::uint32_t type) {
    switch (type) {
    case 1:
        return {{52e6, 2200e6}}; // E4000
    case 2:
        return {{22e6, 948.6e6}}; // FC0012
    case 3:
        return {{22e6, 1100e6}}; // FC0013
    case 4:
        return {{146e6, 308e6}, {438e6, 924e6}}; // FC2580
    case 5:
        return {{24e6, 1766e6}}; // R820T
    case 6:
        return {{24e6, 1766e6}}; // R828D
    default:
        return {};
    }
}

const char* tunerName(std::uint32_t type) {
    constexpr std::array<const char*, 7> names{"unknown", "E4000", "FC0012", "FC0013",
                                               "FC2580",  "R820T", "R828D"};
    return type < names.size() ? names[type] : "unknown";
}

constexpr std::array<Span, 2> rtlRates{Span{225001, 300000}, Span{900001, 3200000}};

std::string spansText(const auto& spans) {
    std::string text;
    for (const Span& span : spans) {
        text += (text.empty() ? "" : " or ") + hzText(span.lowHz) + " to " + hzText(span.highHz);
    }
    return text;
}

bool within(const auto& spans, double value) {
    for (const Span& span : spans) {
        if (value >= span.lowHz && value <= span.highHz) {
            return true;
        }
    }
    return false;
}

std::uint32_t bigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

int waitFor(int socket, short events, std::chrono::milliseconds timeout) {
    pollfd watched{socket, events, 0};
    int ready = 0;
    while ((ready = ::poll(&watched, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
    }
    return ready;
}

} // namespace

RtlTcpClient::RtlTcpClient(const RtlTcpAddress& address, const SdrSettings& settings,
                           const Timeouts& timeouts)
    : address_(address), timeouts_(timeouts), rate_(settings.rate), centreHz_(settings.centreHz) {
    if (!within(rtlRates, settings.rate)) {
        throw DeviceError(DeviceError::Cause::other, "an RTL-SDR dongle takes a rate of " +
                                                         spansText(rtlRates) + ", not " +
                                                         hzText(settings.rate));
    }
    // The protocol's frequency is a 32-bit count of hertz.
    if (settings.centreHz >= 4294967296.0) {
        throw DeviceError(DeviceError::Cause::other,
                          "an rtl_tcp server tunes up to 4294967295 Hz, not center_hz " +
                              hzText(settings.centreHz));
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int error = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
        error != 0) {
        throw DeviceError(DeviceError::Cause::missing, "cannot find the rtl_tcp server " + where() +
                                                           " (" + ::gai_strerror(error) + ")");
    }
    std::string reason = "no address";
    for (const addrinfo* at = found; at != nullptr && socket_ < 0; at = at->ai_next) {
        const int s = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                               at->ai_protocol);
        if (s < 0) {
            reason = std::strerror(errno);
            continue;
        }
        int error = 0;
        if (::connect(s, at->ai_addr, at->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                socklen_t length = sizeof error;
                error = waitFor(s, POLLOUT, timeouts.connect) == 0
                            ? ETIMEDOUT
                            : (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length), error);
            }
        }
        if (error != 0) {
            reason = std::strerror(error);
            ::close(s);
            continue;
        }
        socket_ = s;
    }
    ::freeaddrinfo(found);
    if (socket_ < 0) {
        throw DeviceError(DeviceError::Cause::missing,
                          "cannot connect to the rtl_tcp server " + where() + " (" + reason + ")");
    }
    // A second of the stream waits in the kernel while the capture is held up.
    int buffer = static_cast<int>(settings.rate * 2);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    try {
        std::array<std::uint8_t, 12> greeting{};
        receive(greeting);
        if (std::memcmp(greeting.data(), "RTL0", 4) != 0) {
            throw DeviceError(DeviceError::Cause::other,
                              where() + " is no rtl_tcp server: it began with \"" +
                                  platform::shownText(std::string_view(
                                      reinterpret_cast<const char*>(greeting.data()), 4)) +
                                  "\", not \"RTL0\"");
        }
        tunerType_ = bigEndian(greeting.data() + 4);
        gainCount_ = bigEndian(greeting.data() + 8);
        if (const std::vector<Span> spans = tunerSpans(tunerType_);
            !spans.empty() && !within(spans, settings.centreHz)) {
            throw DeviceError(DeviceError::Cause::other,
                              "the dongle of the rtl_tcp server " + where() + " has an " +
                                  tunerName(tunerType_) + " tuner, which tunes " +
                                  spansText(spans) + ", not center_hz " +
                                  hzText(settings.centreHz));
        }
        command(setSampleRate, static_cast<std::uint32_t>(std::lround(settings.rate)));
        command(setFrequencyCorrection,
                static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(settings.ppm))));
        command(setFrequency, static_cast<std::uint32_t>(std::llround(settings.centreHz)));
        command(setGainMode, settings.gainDb ? 1 : 0);
        if (settings.gainDb) {
            command(setGain, static_cast<std::uint32_t>(
                                 static_cast<std::int32_t>(std::lround(*settings.gainDb * 10))));
        }
    } catch (...) {
        ::close(socket_);
        throw;
    }
}

RtlTcpClient::~RtlTcpClient() {
    ::close(socket_);
}

std::string RtlTcpClient::where() const {
    return "at " + platform::shownText(address_.host) + ":" + std::to_string(address_.port);
}

void RtlTcpClient::receive(std::span<std::uint8_t> bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::recv(socket_, bytes.data() + got, bytes.size() - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            throw DeviceError(DeviceError::Cause::missing,
                              "the rtl_tcp server " + where() + " closed the connection");
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            throw DeviceError(DeviceError::Cause::missing, "the connection to the rtl_tcp server " +
                                                               where() + " failed (" +
                                                               std::strerror(errno) + ")");
        }
        if (waitFor(socket_, POLLIN, timeouts_.stall) == 0) {
            throw DeviceError(
                DeviceError::Cause::missing,
                "the rtl_tcp server " + where() + " has sent nothing for " +
                    platform::shortestText(static_cast<double>(timeouts_.stall.count()) / 1000) +
                    " s");
        }
    }
}

void RtlTcpClient::command(std::uint8_t code, std::uint32_t value) {
    const std::array<std::uint8_t, 5> bytes{
        code, static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    // Five bytes always fit a fresh socket's buffer; anything short of them is a failure.
    ssize_t sent = 0;
    while ((sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL)) < 0 &&
           errno == EINTR) {
    }
    if (sent != static_cast<ssize_t>(bytes.size())) {
        throw DeviceError(DeviceError::Cause::missing,
                          "the rtl_tcp server " + where() + " took no command (" +
                              (sent < 0 ? std::strerror(errno) : "short write") + ")");
    }
}

IqSource::Read RtlTcpClient::read(std::span<std::complex<float>> samples) {
    bytes_.resize(samples.size() * 2);
    receive(bytes_);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = {(static_cast<float>(bytes_[2 * i]) - 127.5F) / 127.5F,
                      (static_cast<float>(bytes_[2 * i + 1]) - 127.5F) / 127.5F};
    }
    return {samples.size(), 0};
}

} // namespace detect
