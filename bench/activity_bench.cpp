// SPDX-License-Identifier: MIT
// «Вид» → «Активность» on a generated month (the Quadrantids at their 2027 peak over a sporadic
// rate of the hour, 73 days of journals and detections files with a row a minute): the time
// from the window's showing to its plot of the month painted, which takes the reading of the
// month and the one before it for the background. Beside it, on the same files, the reading
// alone and the plot's painting alone.
#include "ratio_reporter.h"
#include "sky/astronomy.h"
#include "sky/shower_table.h"
#include "support/meteor_month.h"
#include "support/temp_dir.h"
#include "ui/activity_window.h"
#include "ui/application.h"

#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

platform::UtInstant ut(int year, int month, int day) {
    return platform::utInstant({.year = year, .month = month, .day = day});
}

struct Times {
    double median;
    double min;
};

// The milliseconds of each of the rounds: their median and the fastest.
Times timed(int rounds, const std::function<void()>& round) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        round();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

} // namespace

int main(int, char** argv) {
    const testsupport::TempDir folder;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TZ", "UTC", 1);
    std::filesystem::current_path(folder.path());
    int qtArgc = 1;
    ui::Application app(qtArgc, argv);

    testsupport::MeteorMonth month;
    month.firstDay = ut(2026, 11, 20);
    month.days = 73;
    month.peak = sky::peakInstant(*sky::findShower(sky::builtinShowers(), "QUA"), 2027);
    testsupport::writeMeteorMonth("", month);
    // The last hour of January: the window shows January, every hour of it past.
    const platform::UtInstant now = ut(2027, 2, 1) - platform::secondsPerHour;

    bool failed = false;
    const Times opened = timed(15, [&] {
        ui::ActivityWindow window;
        window.setStation(55, 37);
        window.monthRange->setChecked(true);
        window.resize(1000, 480);
        QSignalSpy shown(&window, &ui::ActivityWindow::shown);
        window.show();
        window.refreshAt(now);
        if (!shown.wait(10'000)) {
            failed = true;
        }
        window.plot->repaint();
    });
    if (failed) {
        std::fprintf(stderr, "the activity window showed no month\n");
        return 2;
    }
    const ui::HourSpan span = ui::spanOf(ui::ActivityRange::month, ut(2027, 1, 31), 37);
    ui::ActivityData activity;
    const Times read = timed(15, [&] { activity = ui::readActivity(span, 55, 37, now); });
    QImage image(900, 380, QImage::Format_RGB32);
    const Times painted = timed(15, [&] {
        QPainter painter(&image);
        ui::ActivityPlot::draw(painter, image.rect(), activity, false);
    });

    const std::string figure = "activity: month plot painted after the window shows, ms";
    char floor[200];
    std::snprintf(floor, sizeof floor,
                  "the month and the one before read in %.1f ms (min %.1f), its plot painted in "
                  "%.1f ms (min %.1f), the same files",
                  read.median, read.min, painted.median, painted.min);
    bench::RatioReporter::floor(figure, floor);
    return bench::RatioReporter::figure(
               figure, bench::RatioReporter::Ratio{opened.median, opened.min}, "<=", 200)
               ? 0
               : 1;
}
