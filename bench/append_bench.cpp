// SPDX-License-Identifier: MIT
// appendLine against the floor of a plain open/write/close of the same bytes on the same file
// system, each append 55 ms after the one before, as the registrations of a held signal come:
// an append after a pause finds less of its way in the caches than one right after another.
// Figure: raw loop time / appendLine time, at least 0.5.
#include "core/observation_logs.h"
#include "ratio_reporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const std::string line = "21:05:07";
const std::string bytes = line + "\r\n";

std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "rm-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return dir;
}

using Clock = std::chrono::steady_clock;

// Times each append alone, after a pause of a tick.
template <typename Append> void spaced(benchmark::State& state, Append append) {
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(55));
        const Clock::time_point start = Clock::now();
        append();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void appendLineBench(benchmark::State& state) {
    const std::string file = (scratch() / "append.log").string();
    spaced(state, [&file] { core::appendLine(line, file); });
}

void rawOpenWriteClose(benchmark::State& state) {
    const std::string file = (scratch() / "raw.log").string();
    spaced(state, [&file] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    });
}

// 16 appends a repetition, 25 repetitions: 22 s of ticks for each.
BENCHMARK(appendLineBench)->UseManualTime()->Iterations(16)->Apply(bench::repeated);
BENCHMARK(rawOpenWriteClose)->UseManualTime()->Iterations(16)->Apply(bench::repeated);

} // namespace

int main(int argc, char** argv) {
    const auto& r = bench::runAll(argc, argv);
    const std::string raw = "rawOpenWriteClose/iterations:16";
    const std::string append = "appendLineBench/iterations:16";
    const bench::RatioReporter::Ratio rawNs = r.repeatedNanoseconds(raw);
    const bench::RatioReporter::Ratio appendNs = r.repeatedNanoseconds(append);
    char floor[160];
    std::snprintf(floor, sizeof floor,
                  "open/write/close %.1f us (min %.1f) against appendLine's %.1f us (min %.1f), "
                  "the same 10 bytes on the same file system",
                  rawNs.median / 1e3, rawNs.min / 1e3, appendNs.median / 1e3, appendNs.min / 1e3);
    const std::string what = "appends: appendLine / raw loop";
    bench::RatioReporter::floor(what, floor);
    // Lines per second: the inverse of the time per line. The target is a floor against
    // regressions: an append also takes the log's lock and, to end a line a kill cut short, an
    // fstat and a pread of the file's last byte, which the raw loop does not.
    const bool ok = bench::RatioReporter::figure(what, r.ratio(raw, append), ">=", 0.5);
    std::filesystem::remove_all(scratch());
    return ok ? 0 : 1;
}
