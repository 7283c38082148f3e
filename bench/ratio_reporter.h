#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

// The console report, keeping each benchmark's time per iteration so that a run can state its
// figures as ratios against a floor measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Time per iteration in nanoseconds of the named benchmark (its full name).
    double nanoseconds(const std::string& name) const;

    // Prints "figure: value (target op limit) ok|MISSED" and tells whether the target holds.
    static bool figure(const std::string& what, double value, const char* op, double limit);

private:
    std::map<std::string, double> times_;
};

// Runs the registered benchmarks with the reporter; returns the reporter for the figures.
RatioReporter& runAll(int argc, char** argv);

} // namespace bench
