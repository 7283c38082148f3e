// SPDX-License-Identifier: MIT
#include "detect/errors.h"
#include "detect/rtl_tcp_client.h"
#include "support/ftp_server.h"
#include "support/rtl_tcp_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t samples = 4000;

// Every byte value in turn, so that a sample out of place or a byte of I taken for Q shows.
std::string rampBytes() {
    std::string bytes(samples * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7) % 256);
    }
    return bytes;
}

std::complex<float> sampleAt(const std::string& bytes, std::size_t i) {
    const auto value = [&](std::size_t at) {
        return (static_cast<float>(static_cast<unsigned char>(bytes[at])) - 127.5F) / 127.5F;
    };
    return {value(2 * i), value(2 * i + 1)};
}

// A script with one of its fields set, the others as they are by default.
template <typename Field, typename Value>
testsupport::RtlTcpScript with(Field testsupport::RtlTcpScript::*field, Value value) {
    testsupport::RtlTcpScript script;
    script.*field = value;
    return script;
}

// Over and over, so that the server is still there for every command, logged.
testsupport::RtlTcpScript logged(const std::filesystem::path& log) {
    testsupport::RtlTcpScript script;
    script.log = log;
    script.loop = true;
    return script;
}

detect::RtlTcpAddress addressOf(const testsupport::RtlTcpServer& server) {
    return {"127.0.0.1", server.port()};
}

detect::SdrSettings tuning() {
    detect::SdrSettings settings;
    settings.gainDb = 38.6;
    settings.ppm = 3;
    return settings;
}

// The samples a client reads from `from` on are the recording's.
void expectSamples(detect::RtlTcpClient& client, const std::string& bytes, std::size_t from,
                   std::size_t count) {
    std::vector<std::complex<float>> got(count);
    const detect::IqSource::Read read = client.read(got);
    ASSERT_EQ(read.frames, count);
    EXPECT_EQ(read.lostFrames, 0U);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i], sampleAt(bytes, from + i)) << "sample " << from + i;
    }
}

// The server logs the commands as they come, on a thread of its own: a bounded wait for them.
std::string logOnceItHas(const std::filesystem::path& log, std::size_t lines) {
    std::string text;
    for (int tries = 0; tries < 500; ++tries) {
        text = std::filesystem::exists(log) ? testsupport::readBytes(log) : "";
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return text;
}

TEST(RtlTcpClient, TunesAsAskedAndGivesTheRecordingsSamples) {
    const testsupport::TempDir dir;
    const std::string bytes = rampBytes();
    testsupport::writeBytes(dir / "night.cu8", bytes);
    const testsupport::RtlTcpServer server(dir / "night.cu8", logged(dir / "commands"));
    detect::RtlTcpClient client(addressOf(server), tuning());
    EXPECT_EQ(client.tunerType(), 5U);
    EXPECT_EQ(client.gainCount(), 29U);
    EXPECT_EQ(client.sampleRate(), 2048000);
    EXPECT_EQ(client.centreHz(), 143030000);
    expectSamples(client, bytes, 0, samples);
    // The rate, the correction, the frequency, manual gain and the gain in tenths of a dB.
    EXPECT_EQ(logOnceItHas(dir / "commands", 6),
              "connect\n2 2048000\n5 3\n1 143030000\n3 1\n4 386\n");
}

TEST(RtlTcpClient, AutomaticGainIsTheTunersOwn) {
    const testsupport::TempDir dir;
    testsupport::writeBytes(dir / "night.cu8", rampBytes());
    const testsupport::RtlTcpServer server(dir / "night.cu8", logged(dir / "commands"));
    detect::SdrSettings settings;
    settings.ppm = -2;
    const detect::RtlTcpClient client(addressOf(server), settings);
    EXPECT_EQ(logOnceItHas(dir / "commands", 5),
              "connect\n2 2048000\n5 4294967294\n1 143030000\n3 0\n");
}

// A server that drops the connection or stalls fails the read after what it sent; the next
// connection, as the capture's retry makes it, goes on with the stream.
struct StreamFault {
    const char* what;
    testsupport::RtlTcpScript script;
    const char* error; // after "the rtl_tcp server at 127.0.0.1:<port> "
};

class RtlTcpStreamFault : public testing::TestWithParam<StreamFault> {};

TEST_P(RtlTcpStreamFault, FailsTheReadAndTheNextConnectionGoesOn) {
    const StreamFault& c = GetParam();
    const testsupport::TempDir dir;
    const std::string bytes = rampBytes();
    testsupport::writeBytes(dir / "night.cu8", bytes);
    testsupport::RtlTcpScript script = c.script;
    // The rate, the correction, the frequency, the gain mode and the gain.
    script.commandsFirst = 5;
    const testsupport::RtlTcpServer server(dir / "night.cu8", script);
    const detect::RtlTcpClient::Timeouts timeouts{.connect = 5000ms, .stall = 300ms};
    {
        detect::RtlTcpClient client(addressOf(server), tuning(), timeouts);
        expectSamples(client, bytes, 0, 1000);
        std::vector<std::complex<float>> more(1000);
        try {
            client.read(more);
            ADD_FAILURE() << c.what << ": the read went on";
        } catch (const detect::DeviceError& e) {
            EXPECT_EQ(e.what(), "the rtl_tcp server at 127.0.0.1:" + std::to_string(server.port()) +
                                    " " + c.error)
                << c.what;
            EXPECT_EQ(e.cause(), detect::DeviceError::Cause::missing) << c.what;
        }
    }
    detect::RtlTcpClient again(addressOf(server), tuning(), timeouts);
    expectSamples(again, bytes, 1000, 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RtlTcpStreamFault,
    testing::Values(StreamFault{"a drop", with(&testsupport::RtlTcpScript::dropAt, 2000U),
                                "closed the connection"},
                    StreamFault{"a stall", with(&testsupport::RtlTcpScript::stallAt, 2000U),
                                "has sent nothing for 0.3 s"}));

// What stops the opening, with the numbers: nobody at the port, no rtl_tcp server, a tuner that
// cannot tune the centre, a rate no dongle takes, a centre the protocol cannot say.
struct OpeningFault {
    const char* what;
    testsupport::RtlTcpScript script;
    double rate;
    detect::DeviceError::Cause cause;
    const char* error;   // "<port>" for the server's port
    double centreHz = 0; // 0: the default
};

class RtlTcpOpeningFault : public testing::TestWithParam<OpeningFault> {};

TEST_P(RtlTcpOpeningFault, SaysWhyWithTheNumbers) {
    const OpeningFault& c = GetParam();
    const testsupport::TempDir dir;
    testsupport::writeBytes(dir / "night.cu8", rampBytes());
    const testsupport::RtlTcpServer server(dir / "night.cu8", c.script);
    const testsupport::ClosedPort closed;
    const bool refused = std::string(c.what) == "nobody listens";
    const int port = refused ? std::stoi(closed.address().substr(10)) : server.port();
    detect::SdrSettings settings;
    settings.rate = c.rate;
    if (c.centreHz > 0) {
        settings.centreHz = c.centreHz;
    }
    try {
        detect::RtlTcpClient client({"127.0.0.1", port}, settings);
        ADD_FAILURE() << c.what << ": opened";
    } catch (const detect::DeviceError& e) {
        std::string expected = c.error;
        if (const std::size_t at = expected.find("<port>"); at != std::string::npos) {
            expected.replace(at, 6, std::to_string(port));
        }
        EXPECT_EQ(e.what(), expected) << c.what;
        EXPECT_EQ(e.cause(), c.cause) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RtlTcpOpeningFault,
    testing::Values(
        OpeningFault{"nobody listens",
                     {},
                     2048000,
                     detect::DeviceError::Cause::missing,
                     "cannot connect to the rtl_tcp server at 127.0.0.1:<port> (Connection "
                     "refused)"},
        OpeningFault{"no rtl_tcp server", with(&testsupport::RtlTcpScript::greeting, "HTTP"),
                     2048000, detect::DeviceError::Cause::other,
                     "at 127.0.0.1:<port> is no rtl_tcp server: it began with \"HTTP\", not "
                     "\"RTL0\""},
        OpeningFault{"an FC2580 below its band", with(&testsupport::RtlTcpScript::tuner, 4),
                     2048000, detect::DeviceError::Cause::other,
                     "the dongle of the rtl_tcp server at 127.0.0.1:<port> has an FC2580 tuner, "
                     "which tunes 146000000 Hz to 308000000 Hz or 438000000 Hz to 924000000 Hz, "
                     "not center_hz 143030000 Hz"},
        OpeningFault{"a rate between librtlsdr's",
                     {},
                     500000,
                     detect::DeviceError::Cause::other,
                     "an RTL-SDR dongle takes a rate of 225001 Hz to 300000 Hz or 900001 Hz to "
                     "3200000 Hz, not 500000 Hz"},
        OpeningFault{"a centre beyond the protocol's 32 bits",
                     {},
                     2048000,
                     detect::DeviceError::Cause::other,
                     "an rtl_tcp server tunes up to 4294967295 Hz, not center_hz 5800000000 Hz",
                     5.8e9}));

} // namespace
