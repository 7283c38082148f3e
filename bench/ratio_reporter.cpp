#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (!run.error_occurred) {
            times_[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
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

double RatioReporter::fastest(const std::string& name) const {
    return nanoseconds(name + "/repeats:" + std::to_string(repetitions) + "_min");
}

bool RatioReporter::figure(const std::string& what, double value, const char* op, double limit) {
    const bool ok = std::strcmp(op, "<=") == 0 ? value <= limit : value >= limit;
    std::printf("FIGURE %-44s %8.3f   (target %s %.2f) %s\n", what.c_str(), value, op, limit,
                ok ? "ok" : "MISSED");
    return ok;
}

void RatioReporter::info(const std::string& what, double value) {
    std::printf("INFO   %-44s %8.3f\n", what.c_str(), value);
}

void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(repetitions)
        ->ReportAggregatesOnly()
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

RatioReporter& runAll(int argc, char** argv) {
    static RatioReporter reporter;
    // The interleaving goes before the caller's arguments, which may turn it off again.
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], interleaved};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter;
}

} // namespace bench
