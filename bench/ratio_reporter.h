// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

// The console report, keeping each benchmark's time so that a run can state its figures as
// ratios against a floor measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Without colours, so that the figures' lines can be picked out of the output.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // Time per iteration in nanoseconds of the named benchmark (its full name, "_min" and the
    // like included for a statistic of repetitions).
    double nanoseconds(const std::string& name) const;
    // The median and the fastest of two figures, or of one figure's repetitions.
    struct Ratio {
        double median;
        double min;
    };
    // Time per iteration in nanoseconds of a benchmark set up with repeated(), by its name
    // without the repetitions: the median repetition's and the fastest one's.
    Ratio repeatedNanoseconds(const std::string& name) const;
    // The time of benchmark a over that of b, both set up with repeated(): the median
    // repetitions' and the fastest ones'.
    Ratio ratio(const std::string& a, const std::string& b) const;

    // Prints "FIGURE what median min m (target op limit) ok|MISSED" and tells whether the target
    // holds, by the median. A target not in force is marked so, and its miss is "missed".
    static bool figure(const std::string& what, Ratio value, const char* op, double limit,
                       bool inForce = true);
    // Prints "FLOOR what: text": what the figure of that name was measured against, on the same
    // bytes, in its own units, for the table beside the figure.
    static void floor(const std::string& what, const std::string& text);
    // Prints "INFO what median min m": a figure without a target of its own.
    static void info(const std::string& what, Ratio value);
    // The same for a figure of one measure, its own median and minimum.
    static bool figure(const std::string& what, double value, const char* op, double limit) {
        return figure(what, Ratio{value, value}, op, limit);
    }
    static void info(const std::string& what, double value) { info(what, Ratio{value, value}); }

private:
    std::map<std::string, double> times_;
};

inline constexpr int repetitions = 25;

// Repeats a benchmark and adds the fastest repetition to its statistics beside the median: on a
// busy machine the other processes only ever add time, so the fastest is the closest to what
// the code costs, and the median what it costs there.
void repeated(benchmark::internal::Benchmark* b);

// Runs the registered benchmarks with the reporter, the repetitions of all of them interleaved
// in random order so that a floor and what it is compared with meet the same conditions;
// returns the reporter for the figures.
RatioReporter& runAll(int argc, char** argv);

} // namespace bench
