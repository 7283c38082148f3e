#include "report/counting/comparison.h"
#include "report/wording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {
namespace {

// Seconds of the gaps within [from, from + 1 h).
double gapSecondsIn(const std::vector<DetectorGap>& gaps, UtInstant from) {
    const double start = static_cast<double>(from);
    const double end = start + secondsPerHour;
    double seconds = 0;
    for (const DetectorGap& gap : gaps) {
        const double gapStart = static_cast<double>(gap.from);
        seconds += std::max(0.0, std::min(end, gapStart + gap.seconds) - std::max(start, gapStart));
    }
    return seconds;
}

} // namespace

std::string comparisonText(const HourGrid& observer, const HourGrid& detector,
                           const std::vector<DetectorGap>& gaps) {
    std::string text = say({"Observer and detector, per observed hour (UT):\n"
                            "  hour (UT)          observer  detector\n",
                            "Наблюдатель и детектор по наблюдавшимся часам (UT):\n"
                            "  час (UT)       наблюдатель  детектор\n"});
    const Month& month = observer.month();
    const UtInstant start = utInstant({month.year, month.month, 1});
    int observerTotal = 0;
    int detectorTotal = 0;
    char line[128];
    for (int day = 1; day <= daysIn(month); ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            const std::optional<int> mine = observer.cell(day, hour);
            const std::optional<int> its = detector.cell(day, hour);
            if (!mine || !its) {
                continue;
            }
            observerTotal += *mine;
            detectorTotal += *its;
            std::snprintf(line, sizeof line, "  %04d-%02d-%02d %02d:00  %8d  %8d", month.year,
                          month.month, day, hour, *mine, *its);
            text += line;
            const UtInstant from = start + (UtInstant{day - 1} * 24 + hour) * secondsPerHour;
            if (const double missed = gapSecondsIn(gaps, from); missed > 0) {
                std::snprintf(line, sizeof line, "%.0f", std::max(1.0, std::round(missed)));
                text += say({"  (no audio for %1 s)", "  (без звука %1 с)"}, {line});
            }
            text += '\n';
        }
    }
    std::snprintf(line, sizeof line, "  %8d  %8d\n", observerTotal, detectorTotal);
    return text + say({"  total           %1", "  всего           %1"}, {line});
}

} // namespace report
