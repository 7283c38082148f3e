// appendLine against the floor of a plain open/write/close of the same bytes on the same file
// system.
#include "core/observation_logs.h"
#include "ratio_reporter.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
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

void appendLineBench(benchmark::State& state) {
    const std::string file = (scratch() / "append.log").string();
    for (auto _ : state) {
        core::appendLine(line, file);
    }
}
BENCHMARK(appendLineBench)->Apply(bench::repeated);

void rawOpenWriteClose(benchmark::State& state) {
    const std::string file = (scratch() / "raw.log").string();
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
}
BENCHMARK(rawOpenWriteClose)->Apply(bench::repeated);

} // namespace

int main(int argc, char** argv) {
    const auto& r = bench::runAll(argc, argv);
    // Lines per second: the inverse of the time per line.
    const double ratio = r.fastest("rawOpenWriteClose") / r.fastest("appendLineBench");
    const bool ok =
        bench::RatioReporter::figure("appends: appendLine / raw loop", ratio, ">=", 0.8);
    std::filesystem::remove_all(scratch());
    return ok ? 0 : 1;
}
