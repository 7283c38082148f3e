// The chart's redraw through sgraf on an offscreen main window at its design size, with every
// slot up to curSlot counted: what a redraw costs must not grow with the length of the run.
#include "core/tally.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

core::Tally& benchTally() {
    static core::Tally tally;
    return tally;
}

void chartRedraw(benchmark::State& state) {
    benchTally().curSlot = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        Form1->sgraf();
    }
}
BENCHMARK(chartRedraw)->Arg(0)->Arg(150)->Arg(1000)->Arg(core::lastSlot)->Apply(bench::repeated);

} // namespace

int main(int argc, char** argv) {
    const testsupport::TempDir configHome;
    ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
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

    const auto& r = bench::runAll(argc, argv);
    // From 150 on, the 65 bars that fit the width are drawn whatever the length of the run.
    bench::RatioReporter::info("chart redraw: curSlot 32000 / 150",
                               r.ratio("chartRedraw/32000", "chartRedraw/150"));
    return bench::RatioReporter::figure("chart redraw: curSlot 32000 / 0",
                                        r.ratio("chartRedraw/32000", "chartRedraw/0"), "<=", 1.1)
               ? 0
               : 1;
}
