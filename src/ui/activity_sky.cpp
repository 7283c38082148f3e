// SPDX-License-Identifier: MIT
#include "ui/activity_sky.h"

#include "sky/activity.h"
#include "sky/astronomy.h"
#include "sky/background.h"
#include "sky/shower_table.h"

#include <algorithm>
#include <optional>

namespace ui {
namespace {

// The showers of [from, to) that stand out of the background.
std::vector<sky::ActiveShower> strongShowers(const sky::ShowerTable& table,
                                             platform::UtInstant from, platform::UtInstant to) {
    std::vector<sky::ActiveShower> strong;
    for (sky::ActiveShower& active : sky::activeShowers(table, from, to)) {
        if (sky::countsAsPeak(active.shower)) {
            strong.push_back(std::move(active));
        }
    }
    return strong;
}

} // namespace

std::vector<ShowerCurve> showersOver(const HourSpan& span, double latitude, double longitude) {
    const std::vector<sky::ActiveShower> active =
        strongShowers(sky::showerTable(), span.from, span.hourStart(span.hours));
    std::vector<ShowerCurve> curves;
    for (const sky::ActiveShower& shower : active) {
        curves.push_back({shower.shower.code, shower.shower.russianName, {}, shower.peak});
    }
    const sky::Station station{.latitude = latitude, .longitude = longitude};
    // The sky in full once a day, the Earth's rotation alone for its hours.
    std::optional<sky::StationSky> day;
    for (int hour = 0; hour < span.hours && !curves.empty(); ++hour) {
        const double middle = static_cast<double>(span.hourStart(hour)) + 1800.0;
        if (hour % 24 == 0) {
            day.emplace(station, middle);
        }
        const sky::StationSky sky = day->later(middle);
        const double sun = sky::solarLongitude(middle);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            curves[i].elevation.push_back(sky.elevation(sky::radiantAt(active[i].shower, sun)));
        }
    }
    // A radiant that never rises at the station gives it no echoes of the shower.
    std::erase_if(curves, [](const ShowerCurve& curve) {
        return std::ranges::none_of(curve.elevation, [](double degrees) { return degrees > 0; });
    });
    return curves;
}

std::vector<ShowerPeak> peaksBetween(platform::UtInstant from, platform::UtInstant to) {
    std::vector<ShowerPeak> peaks;
    for (const sky::ActiveShower& active : strongShowers(sky::showerTable(), from, to)) {
        if (active.peakWithin) {
            peaks.push_back({active.peak, active.shower.code});
        }
    }
    std::sort(peaks.begin(), peaks.end(),
              [](const ShowerPeak& a, const ShowerPeak& b) { return a.peak < b.peak; });
    return peaks;
}

std::vector<std::optional<double>> backgroundOver(const HourSpan& span, const HourSpan& counted,
                                                  const HourCounts& counts) {
    std::vector<sky::HourCount> observed;
    for (int i = 0; i < counted.hours; ++i) {
        if (const auto& count = counts[static_cast<std::size_t>(i)]) {
            observed.push_back({counted.hourStart(i), *count});
        }
    }
    const sky::Background background(std::move(observed), sky::showerTable());
    std::vector<std::optional<double>> hours;
    for (int i = 0; i < span.hours; ++i) {
        hours.push_back(background.of(span.hourStart(i)));
    }
    return hours;
}

} // namespace ui
