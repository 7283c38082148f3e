#include "ratio_reporter.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.iterations > 0) {
            times_[run.benchmark_name()] =
                run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::nanoseconds(const std::string& name) const {
    const auto it = times_.find(name);
    if (it == times_.end()) {
        throw std::runtime_error("no result for benchmark " + name);
    }
    return it->second;
}

bool RatioReporter::figure(const std::string& what, double value, const char* op, double limit) {
    const bool ok = std::strcmp(op, "<=") == 0 ? value <= limit : value >= limit;
    std::printf("FIGURE %-40s %8.3f   (target %s %.2f) %s\n", what.c_str(), value, op, limit,
                ok ? "ok" : "MISSED");
    return ok;
}

RatioReporter& runAll(int argc, char** argv) {
    static RatioReporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter;
}

} // namespace bench
