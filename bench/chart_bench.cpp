// SPDX-License-Identifier: MIT
// The chart's redraw through sgraf on an offscreen main window at its design size, with every
// slot up to curSlot counted: what a redraw costs must not grow with the length of the run.
// Google Benchmark gives each curSlot's time; the figures compare them in paired rounds.
#include "core/tally.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

core::Tally& benchTally() {
    static core::Tally tally;
    return tally;
}

// A redraw with the last bar in sight changed by one, as after a tick that registers: a redraw
// of what the window already shows draws nothing.
void redrawCounted() {
    constexpr std::int32_t lastInSight = 65; // at the design size
    core::Tally& tally = benchTally();
    tally.slotHits[static_cast<std::size_t>(std::min(tally.curSlot, lastInSight))] ^= 1;
    Form1->sgraf();
}

void chartRedraw(benchmark::State& state) {
    benchTally().curSlot = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        redrawCounted();
    }
}
// Many short repetitions: their median sees the machine's load come and go.
BENCHMARK(chartRedraw)
    ->Arg(0)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(core::lastSlot)
    ->MinTime(0.1)
    ->Apply(bench::repeated);

// The figures come from rounds of 50 redraws at one curSlot and 50 at the other, in turns: the
// load of a shared machine comes and goes over seconds, and the two halves of a round meet the
// same. The time of the redraws at a over b: the median of the rounds' ratios, and the ratio of
// the fastest rounds of each, over 300 rounds; printed with b's time a redraw as the figure's
// floor.
bench::RatioReporter::Ratio pairedRatio(const std::string& what, std::int32_t a, std::int32_t b) {
    using Clock = std::chrono::steady_clock;
    const auto time = [](std::int32_t slot) {
        benchTally().curSlot = slot;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 50; ++i) {
            redrawCounted();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    double fastestA = 1e9;
    double fastestB = 1e9;
    for (int round = 0; round < 300; ++round) {
        const bool aFirst = round % 2 == 0;
        const double first = time(aFirst ? a : b);
        const double second = time(aFirst ? b : a);
        const double timeA = aFirst ? first : second;
        const double timeB = aFirst ? second : first;
        ratios.push_back(timeA / timeB);
        fastestA = std::min(fastestA, timeA);
        fastestB = std::min(fastestB, timeB);
    }
    std::sort(ratios.begin(), ratios.end());
    char floor[160];
    std::snprintf(floor, sizeof floor,
                  "curSlot %d: %.1f us a redraw against curSlot %d's %.1f us, the fastest rounds, "
                  "the same window and counts",
                  b, fastestB / 50 * 1e6, a, fastestA / 50 * 1e6);
    bench::RatioReporter::floor(what, floor);
    return {ratios[ratios.size() / 2], fastestA / fastestB};
}

} // namespace

int main(int argc, char** argv) {
    const testsupport::TempDir configHome;
    ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window keeps its journal of the day in the working folder.
    std::filesystem::current_path(configHome.path());
    int qtArgc = 1;
    ui::Application app(qtArgc, argv);

    // Every slot counted, 1 to 400 registrations: the bars in sight average some 190 pixels, and
    // a quarter of them are cut at the top edge.
    core::Tally& tally = benchTally();
    for (std::size_t i = 0; i < tally.slotHits.size(); ++i) {
        tally.slotHits[i] = static_cast<std::int32_t>(1 + i * 37 % 400);
    }
    TForm1 window(tally);
    window.show();
    // A redraw draws on the window's surface, which the window has once it is exposed.
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 2;
    }
    if (window.graf->size() != QSize(684, 333)) {
        std::fprintf(stderr, "the chart is %dx%d, not 684x333\n", window.graf->width(),
                     window.graf->height());
        return 2;
    }
    // The first redraw loads the fonts.
    window.sgraf();

    bench::runAll(argc, argv);
    // From 150 on, the 65 bars that fit the width are drawn whatever the length of the run.
    const std::string longRun = "chart redraw: curSlot 32000 / 150";
    bench::RatioReporter::info(longRun, pairedRatio(longRun, 32000, 150));
    const std::string emptyRun = "chart redraw: curSlot 32000 / 0";
    return bench::RatioReporter::figure(emptyRun, pairedRatio(emptyRun, 32000, 0), "<=", 1.1) ? 0
                                                                                              : 1;
}
