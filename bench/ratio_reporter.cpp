// SPDX-License-Identifier: MIT
#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// A run's name without the settings of its timing: "/min_time:0.100", "/manual_time".
std::string plainName(std::string name) {
    for (const char* setting : {"/min_time:", "/manual_time"}) {
        if (const auto at = name.find(setting); at != std::string::npos) {
            name.erase(at, name.find_first_of("/_", at + std::strlen(setting)) - at);
        }
    }
    return name;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (!run.error_occurred) {
            times_[plainName(run.benchmark_name())] =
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

RatioReporter::Ratio RatioReporter::repeatedNanoseconds(const std::string& name) const {
    const std::string repeats = name + "/repeats:" + std::to_string(repetitions);
    return {nanoseconds(repeats + "_median"), nanoseconds(repeats + "_min")};
}

RatioReporter::Ratio RatioReporter::ratio(const std::string& a, const std::string& b) const {
    const Ratio of = repeatedNanoseconds(a);
    const Ratio over = repeatedNanoseconds(b);
    return {of.median / over.median, of.min / over.min};
}

bool RatioReporter::figure(const std::string& what, Ratio value, const char* op, double limit,
                           bool inForce) {
    const bool ok = std::strcmp(op, "<=") == 0 ? value.median <= limit : value.median >= limit;
    std::printf("FIGURE %-44s %8.3f min %7.3f   (target %s %.2f%s) %s\n", what.c_str(),
                value.median, value.min, op, limit, inForce ? "" : ", not in force",
                ok        ? "ok"
                : inForce ? "MISSED"
                          : "missed");
    return ok || !inForce;
}

void RatioReporter::floor(const std::string& what, const std::string& text) {
    std::printf("FLOOR  %s: %s\n", what.c_str(), text.c_str());
}

void RatioReporter::info(const std::string& what, Ratio value) {
    std::printf("INFO   %-44s %8.3f min %7.3f\n", what.c_str(), value.median, value.min);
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
