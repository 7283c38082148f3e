// SPDX-License-Identifier: MIT
// How fast the detector runs and what it holds: radiometeor-detect on a recording of 48 kHz
// made here (echoes, a carrier, a drifting tone and clicks in noise), on one core, against the
// FFT pass alone over the same file (fft_pass, the floor); the command's peak memory on that
// recording against one a tenth as long; and live capture through ALSA (its "file" plugin standing
// for the sound card) with its spectrogram handed to a consumer, as CPU time per second of audio.
// Each timed run is a child process pinned to one core, five of each interleaved, the fastest
// taken.
// Figures: real time / command time, command / FFT pass, 10 / 1 min peak memory, live CPU.
// Usage: detect_speed RADIOMETEOR_DETECT FFT_PASS
#include "detect/live_source.h"
#include "ratio_reporter.h"
#include "support/echo_signal.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sndfile.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rate = 48000;

testsupport::EchoSignal nightAudio(double seconds) {
    testsupport::EchoSignal signal(rate, 0.01, 3);
    for (double t = 2; t < seconds; t += 5) {
        signal.add(testsupport::ToneEcho{t, 1000, 12, 0.2});
        signal.add(testsupport::Click{t + 2.5, 0.2});
    }
    signal.add(testsupport::SteadyTone{1250, 20});
    signal.add(testsupport::SteadyTone{700, 15, 2, 600, 1400, 5, 30});
    return signal;
}

void writeWav(const std::string& path, double seconds) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    testsupport::EchoSignal signal = nightAudio(seconds);
    std::vector<std::int16_t> block;
    for (double done = 0; done < seconds; done += 60) {
        block = signal.pcm16(std::min(60.0, seconds - done));
        sf_write_short(file, block.data(), static_cast<sf_count_t>(block.size()));
    }
    sf_close(file);
}

struct Usage {
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs the program in a child pinned to one core, its output thrown away.
Usage runPinned(const std::vector<std::string>& command) {
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<std::size_t>(::sched_getcpu()), &one);
        ::sched_setaffinity(0, sizeof one, &one);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(127);
        }
        std::vector<char*> argv;
        for (const std::string& part : command) {
            argv.push_back(const_cast<char*>(part.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "detect_speed: %s failed\n", command[0].c_str());
        std::exit(1);
    }
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

double processCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Live capture from a raw file through ALSA's "file" plugin, held to real time as a sound card
// is and polled every 50 ms as a window would; CPU time of the whole process per second of
// audio captured, over its first `audioSeconds` (the file runs a few seconds longer, so that
// its end is never waited for).
double liveCpuShare(const testsupport::TempDir& dir, double audioSeconds) {
    const double fileSeconds = audioSeconds + 5;
    const std::string raw = (dir / "live.raw").string();
    {
        testsupport::EchoSignal signal = nightAudio(fileSeconds);
        const std::vector<std::int16_t> pcm = signal.pcm16(fileSeconds);
        FILE* out = std::fopen(raw.c_str(), "wb");
        std::fwrite(pcm.data(), sizeof(std::int16_t), pcm.size(), out);
        std::fclose(out);
    }
    FILE* config = std::fopen((dir / ".asoundrc").c_str(), "w");
    std::fprintf(config,
                 "pcm.radiometeor_bench {\n type file\n slave.pcm null\n file \"/dev/null\"\n"
                 " infile \"%s\"\n format \"raw\"\n}\n",
                 raw.c_str());
    std::fclose(config);
    ::setenv("HOME", dir.path().c_str(), 1);

    detect::AudioSettings settings;
    settings.device = "radiometeor_bench";
    const double before = processCpu();
    detect::LiveSource source(settings);
    double captured = 0;
    double first = -1;
    while (first < 0 || captured - first < audioSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const detect::LiveBatch batch = source.poll();
        if (!batch.columns.empty()) {
            first = first < 0 ? batch.columns.front().seconds : first;
            captured = batch.columns.back().seconds;
        }
        if (batch.failure) {
            std::fprintf(stderr, "detect_speed: %s\n", batch.failure->what());
            std::exit(1);
        }
    }
    return (processCpu() - before) / (captured - first);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: detect_speed RADIOMETEOR_DETECT FFT_PASS\n");
        return 2;
    }
    const std::string command = argv[1];
    const std::string floor = argv[2];
    const testsupport::TempDir dir;
    const double longSeconds = 600;
    const std::string longFile = (dir / "long.wav").string();
    const std::string shortFile = (dir / "short.wav").string();
    // Made in a child, so that this process stays small: the children it times start as copies
    // of it, and their peak memory counts from then.
    if (const pid_t maker = ::fork(); maker == 0) {
        writeWav(longFile, longSeconds);
        writeWav(shortFile, longSeconds / 10);
        std::_Exit(0);
    } else {
        int status = 0;
        ::waitpid(maker, &status, 0);
    }

    const std::vector<std::string> detectLong{
        command, longFile, "--start", "2026-10-10T21:00Z", "--out", (dir / "out").string()};
    std::vector<std::string> detectShort = detectLong;
    detectShort[1] = shortFile;
    double best = 1e30;
    double bestFloor = 1e30;
    long longPeak = 0;
    for (int run = 0; run < 5; ++run) {
        const Usage mine = runPinned(detectLong);
        const Usage theirs = runPinned({floor, longFile});
        best = std::min(best, mine.cpuSeconds);
        bestFloor = std::min(bestFloor, theirs.cpuSeconds);
        longPeak = mine.peakKilobytes;
    }
    const long shortPeak = runPinned(detectShort).peakKilobytes;
    const double live = liveCpuShare(dir, 30);

    bool ok = true;
    ok &= bench::RatioReporter::figure("detect: real time / command time", longSeconds / best,
                                       ">=", 500);
    ok &= bench::RatioReporter::figure("detect: command / FFT pass alone", best / bestFloor,
                                       "<=", 1.3);
    bench::RatioReporter::info("detect: FFT pass, times real time", longSeconds / bestFloor);
    ok &= bench::RatioReporter::figure(
        "detect: peak memory, 10 / 1 min recording",
        static_cast<double>(longPeak) / static_cast<double>(shortPeak), "<=", 1.05);
    bench::RatioReporter::info("detect: peak memory of the command, MB",
                               static_cast<double>(longPeak) / 1024);
    ok &= bench::RatioReporter::figure("live: CPU per second of audio, % of a core", 100 * live,
                                       "<=", 3.0);
    return ok ? 0 : 1;
}
