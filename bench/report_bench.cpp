// SPDX-License-Identifier: MIT
// radiometeor-report on big input, each run a process of its own, against `wc -l` on the same
// files (the floor of reading them once), both run in turn so that they meet the same load:
// - a month at the program's highest rate: the logs of 30 September to 1 November 2026 in
//   Europe/Berlin, a registration on every 55 ms tick of every day (the change back to
//   standard time included: its log steps back with the clock), about 500 MB;
// - one log of 100 MB: clock texts of one second after another, each line a new text;
// - one log of 100 MB of garbage: lines of random bytes, none of them a registration (no byte
//   26 first on a line, which would end the text there).
// Figures: time / floor (the median of the pairs' ratios, and the fastest run over the fastest
// floor) and the command's peak resident memory (its own, as the kernel counts it for the
// process).
#include "ratio_reporter.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int runs = 7;
constexpr long bigBytes = 100'000'000;

struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs the command with its output to /dev/null and waits for it.
Run timedRun(const std::vector<std::string>& command) {
    std::vector<char*> args;
    for (const std::string& a : command) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen("/dev/null", "w", stderr) == nullptr) {
            std::_Exit(126);
        }
        execvp(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "report_bench: %s failed\n", command[0].c_str());
        std::exit(2);
    }
    return {seconds, usage.ru_maxrss};
}

std::string clockText(int second) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d\r\n", second / 3600, second / 60 % 60,
                  second % 60);
    return text;
}

// Every 55 ms tick from the local midnight starting 30 September to the one ending 1 November
// 2026 in Berlin, each line in the log of the local date it was written on.
void writeMonth(const fs::path& folder) {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    std::tm first{};
    first.tm_year = 2026 - 1900;
    first.tm_mon = 8;
    first.tm_mday = 30;
    first.tm_isdst = -1;
    std::tm end = first;
    end.tm_mon = 10;
    end.tm_mday = 2;
    const std::int64_t from = std::int64_t{std::mktime(&first)} * 1000;
    const std::int64_t to = std::int64_t{std::mktime(&end)} * 1000;
    std::map<std::string, std::string> logs;
    std::string* log = nullptr;
    std::time_t shown = -1;
    std::string text;
    int day = -1;
    for (std::int64_t ms = from; ms < to; ms += 55) {
        const std::time_t second = static_cast<std::time_t>(ms / 1000);
        if (second != shown) {
            std::tm local{};
            ::localtime_r(&second, &local);
            if (local.tm_mday != day) {
                day = local.tm_mday;
                log =
                    &logs["Log" + std::to_string(local.tm_year + 1900) + "_" +
                          std::to_string(local.tm_mon + 1) + "_" + std::to_string(day) + ".vx.log"];
            }
            text = clockText(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
            shown = second;
        }
        *log += text;
    }
    ::unsetenv("TZ");
    ::tzset();
    for (const auto& [name, bytes] : logs) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

void writeBig(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    for (long written = 0, i = 0; written < bigBytes; ++i) {
        const std::string line = clockText(static_cast<int>(i % 86400));
        out << line;
        written += static_cast<long>(line.size());
    }
}

void writeGarbage(const fs::path& file) {
    std::mt19937 random(20261025);
    std::uniform_int_distribution<int> length(0, 16);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    text.reserve(bigBytes + 32);
    while (text.size() < static_cast<std::size_t>(bigBytes)) {
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            int b = byte(random);
            while (b == '\n' || (i == 0 && b == 26)) {
                b = byte(random);
            }
            text += static_cast<char>(b);
        }
        text += "\r\n";
    }
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().string());
    }
    std::ranges::sort(files);
    return files;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

struct Figures {
    double fastestRatio;
    double medianRatio;
    double peakMegabytes;
    std::string floor; // wc -l's time against the report's, on the same files
};

// The report on a folder against wc -l on its files, in turn.
Figures measure(const char* what, const fs::path& folder, const std::string& month,
                const fs::path& settings, const fs::path& out) {
    std::vector<std::string> wc{"wc", "-l"};
    for (const std::string& f : filesIn(folder)) {
        wc.push_back(f);
    }
    const std::vector<std::string> report{REPORT_COMMAND,  "--month",    month,   "--logs",
                                          folder,          "--out",      out,     "--tz",
                                          "Europe/Berlin", "--settings", settings};
    timedRun(wc); // the files into the page cache
    std::vector<double> floors;
    std::vector<double> times;
    std::vector<double> ratios;
    long peak = 0;
    for (int i = 0; i < runs; ++i) {
        floors.push_back(timedRun(wc).seconds);
        const Run r = timedRun(report);
        times.push_back(r.seconds);
        ratios.push_back(r.seconds / floors.back());
        peak = std::max(peak, r.peakKilobytes);
    }
    std::printf("%s: wc -l %.1f ms (fastest) %.1f ms (median); report %.1f ms %.1f ms; "
                "peak %.1f MB\n",
                what, *std::ranges::min_element(floors) * 1e3, median(floors) * 1e3,
                *std::ranges::min_element(times) * 1e3, median(times) * 1e3,
                static_cast<double>(peak) / 1024);
    char floor[160];
    std::snprintf(floor, sizeof floor,
                  "wc -l %.1f ms (min %.1f) against the report's %.1f ms (min %.1f), the same "
                  "files, in the page cache",
                  median(floors) * 1e3, *std::ranges::min_element(floors) * 1e3,
                  median(times) * 1e3, *std::ranges::min_element(times) * 1e3);
    return {*std::ranges::min_element(times) / *std::ranges::min_element(floors), median(ratios),
            static_cast<double>(peak) / 1024, floor};
}

} // namespace

int main() {
    const testsupport::TempDir dir;
    for (const char* sub : {"month", "big", "garbage", "out"}) {
        fs::create_directory(dir / sub);
    }
    const fs::path settings = dir / "observ.inf";
    std::ofstream(settings, std::ios::binary)
        << "[observatory]\nobserver=Bench\nname=Bench\nlong=37.6\nlat=55.7\n";
    writeMonth(dir / "month");
    writeBig(dir / "big" / "Log2026_10_15.vx.log");
    writeGarbage(dir / "garbage" / "Log2026_10_15.vx.log");

    const Figures month = measure("month", dir / "month", "2026-10", settings, dir / "out");
    const Figures big = measure("100 MB log", dir / "big", "2026-10", settings, dir / "out");
    const Figures garbage =
        measure("100 MB of garbage", dir / "garbage", "2026-10", settings, dir / "out");

    using bench::RatioReporter;
    RatioReporter::floor("report: month at the highest rate / wc -l", month.floor);
    RatioReporter::floor("report: 100 MB log / wc -l", big.floor);
    RatioReporter::floor("report: 100 MB of garbage / wc -l", garbage.floor);
    bool ok = RatioReporter::figure("report: month at the highest rate / wc -l",
                                    {month.medianRatio, month.fastestRatio}, "<=", 5);
    ok = RatioReporter::figure("report: month at the highest rate, peak MB", month.peakMegabytes,
                               "<=", 50) &&
         ok;
    RatioReporter::info("report: 100 MB log / wc -l", {big.medianRatio, big.fastestRatio});
    ok = RatioReporter::figure("report: 100 MB log, peak MB", big.peakMegabytes, "<=", 50) && ok;
    RatioReporter::info("report: 100 MB of garbage / wc -l",
                        {garbage.medianRatio, garbage.fastestRatio});
    ok = RatioReporter::figure("report: 100 MB of garbage, peak MB", garbage.peakMegabytes,
                               "<=", 50) &&
         ok;
    return ok ? 0 : 1;
}
