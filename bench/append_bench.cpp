// appendLine against the floor of a plain open/write/close of the same bytes on the same file
// system, each append 55 ms after the one before, as the registrations of a held signal come:
// an append after a pause finds less of its way in the caches than one right after another.
#include "core/observation_logs.h"
#include "ratio_reporter.h"

#include <chrono>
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
    // Lines per second: the inverse of the time per line.
    const bool ok = bench::RatioReporter::figure(
        "appends: appendLine / raw loop",
        r.ratio("rawOpenWriteClose/iterations:16", "appendLineBench/iterations:16"), ">=", 0.8);
    std::filesystem::remove_all(scratch());
    return ok ? 0 : 1;
}
