// SPDX-License-Identifier: MIT
// The live capture of a radio at 2.048 MS/s as the program runs it: the tests' rtl_tcp server,
// a process of its own, streams a dongle's recording over 127.0.0.1 in real time; the
// program's client reads it, the capture brings the beacon down and analyses its band, and the
// consumer polls the queue every 100 ms as the windows do. The figure: the share of one core
// this process takes, its CPU time over the wall time (target at most 0.25). The floor: the
// same stream read by the client and thrown away, the socket's and the conversion's share.
#include "detect/live_source.h"
#include "detect/rtl_tcp_client.h"
#include "ratio_reporter.h"
#include "support/iq_signal.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double rate = 2048000;
constexpr auto warmUp = 1s;
constexpr auto measured = 3s;
constexpr int rounds = 3;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The tests' server on the recording, in real time and over and over, for as long as the object
// lives.
class Server {
public:
    explicit Server(const std::filesystem::path& recording) {
        const std::string command = "echo $$; exec /usr/bin/python3 " RTL_TCP_SERVER_SCRIPT " '" +
                                    recording.string() + "' --rate 2048000 --loop";
        pipe_ = ::popen(command.c_str(), "r");
        if (pipe_ == nullptr || std::fscanf(pipe_, "%d %d", &pid_, &port_) != 2) {
            throw std::runtime_error("the rtl_tcp server did not start");
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() {
        ::kill(pid_, SIGKILL);
        ::pclose(pipe_);
    }
    int port() const { return port_; }

private:
    std::FILE* pipe_ = nullptr;
    int pid_ = 0;
    int port_ = 0;
};

// The share of a core taken while `run` goes on: from the warm-up's end for `measured`.
double shareOfACore(const std::function<void(const std::function<bool()>&)>& run) {
    const auto start = std::chrono::steady_clock::now();
    double cpuFrom = 0;
    std::chrono::steady_clock::time_point from;
    bool measuring = false;
    double share = 0;
    run([&] {
        const auto now = std::chrono::steady_clock::now();
        if (!measuring && now - start >= warmUp) {
            measuring = true;
            cpuFrom = cpuSeconds();
            from = now;
        }
        if (measuring && now - from >= measured) {
            share = (cpuSeconds() - cpuFrom) / std::chrono::duration<double>(now - from).count();
            return false;
        }
        return true;
    });
    return share;
}

detect::SdrSettings radioAt(const Server& server) {
    detect::SdrSettings settings;
    settings.device = "rtl_tcp:127.0.0.1:" + std::to_string(server.port());
    settings.rate = rate;
    return settings;
}

double capture(const std::filesystem::path& recording) {
    const Server server(recording);
    detect::LiveSource source(radioAt(server), {});
    std::size_t columns = 0;
    const double share = shareOfACore([&](const std::function<bool()>& goOn) {
        while (goOn()) {
            std::this_thread::sleep_for(100ms);
            const detect::LiveBatch batch = source.poll();
            if (batch.failure) {
                throw std::runtime_error(batch.failure->what());
            }
            columns += batch.columns.size();
        }
    });
    source.stop();
    if (columns == 0) {
        throw std::runtime_error("the capture gave no columns");
    }
    return share;
}

// Also checks that the server keeps real time: a slower stream would cost less.
double socketAlone(const std::filesystem::path& recording, double& samplesPerSecond) {
    const Server server(recording);
    const detect::SdrSettings settings = radioAt(server);
    detect::RtlTcpClient client({"127.0.0.1", server.port()}, settings);
    std::vector<std::complex<float>> block(static_cast<std::size_t>(rate / 10));
    std::size_t samples = 0;
    const auto start = std::chrono::steady_clock::now();
    const double share = shareOfACore([&](const std::function<bool()>& goOn) {
        while (goOn()) {
            samples += client.read(block).frames;
        }
    });
    samplesPerSecond =
        static_cast<double>(samples) /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (samplesPerSecond < 0.95 * rate) {
        throw std::runtime_error("the server streamed only " + std::to_string(samplesPerSecond) +
                                 " samples a second");
    }
    return share;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main() {
    const testsupport::TempDir dir;
    const std::filesystem::path recording = dir / "beacon.cu8";
    {
        // Four seconds of noise, the direct wave and echoes, streamed over and over.
        testsupport::IqSignal signal(rate, detect::SdrSettings::defaultOffsetHz, 0.05, 1);
        signal.add(testsupport::SteadyTone{0, 30});
        for (const double start : {0.5, 2.5}) {
            signal.add(testsupport::ToneEcho{start, 250, 15, 0.2});
        }
        std::ofstream out(recording, std::ios::binary);
        for (int second = 0; second < 4; ++second) {
            const std::vector<std::uint8_t> bytes = signal.bytes(detect::IqFormat::unsigned8, 1);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::vector<double> captured, floors, streamed;
    for (int round = 0; round < rounds; ++round) {
        captured.push_back(capture(recording));
        floors.push_back(socketAlone(recording, streamed.emplace_back()));
    }
    bench::RatioReporter::info("live radio: samples a second streamed", median(streamed));
    char text[200];
    std::snprintf(text, sizeof text,
                  "the same stream read by the client and thrown away: %.3f of a core (min %.3f)",
                  median(floors), std::ranges::min(floors));
    const std::string what = "live radio at 2.048 MS/s: share of one core";
    bench::RatioReporter::floor(what, text);
    return bench::RatioReporter::figure(what, {median(captured), std::ranges::min(captured)},
                                        "<=", 0.25)
               ? 0
               : 1;
}
