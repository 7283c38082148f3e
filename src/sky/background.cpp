// SPDX-License-Identifier: MIT
#include "sky/background.h"

#include "sky/astronomy.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr platform::UtInstant secondsPerDay = 86400;

platform::UtInstant dayOf(platform::UtInstant t) {
    return (t >= 0 ? t : t - secondsPerDay + 1) / secondsPerDay;
}

double wrapped360(double degrees) {
    return std::fmod(degrees + 360, 360);
}

} // namespace

bool countsAsPeak(const Shower& shower) {
    switch (shower.rate.kind) {
    case ShowerRate::Kind::zhr:
        return shower.rate.zhr >= fewestPeakZhr;
    case ShowerRate::Kind::variable:
    case ShowerRate::Kind::medium:
    case ShowerRate::Kind::high:
        return true;
    case ShowerRate::Kind::low:
        return false;
    }
    return false;
}

bool isPeakHour(const ShowerTable& table, platform::UtInstant hourStart) {
    const double first = solarLongitude(hourStart);
    const double last = solarLongitude(hourStart + platform::secondsPerHour);
    for (const Shower& shower : table) {
        if (!countsAsPeak(shower)) {
            continue;
        }
        const double from = wrapped360(shower.peakLongitude - peakHalfWidth);
        const double to = wrapped360(shower.peakLongitude + peakHalfWidth);
        if (inLongitudes(from, to, first) || inLongitudes(from, to, last)) {
            return true;
        }
    }
    return false;
}

Background::Background(std::vector<HourCount> hours, const ShowerTable& table) {
    std::stable_sort(hours.begin(), hours.end(),
                     [](const HourCount& a, const HourCount& b) { return a.start < b.start; });
    hours.erase(
        std::unique(hours.begin(), hours.end(),
                    [](const HourCount& a, const HourCount& b) { return a.start == b.start; }),
        hours.end());
    std::erase_if(hours, [&](const HourCount& hour) { return isPeakHour(table, hour.start); });
    hours_ = std::move(hours);
}

std::optional<double> Background::of(platform::UtInstant hourStart) const {
    const platform::UtInstant dayStart = dayOf(hourStart) * secondsPerDay;
    const platform::UtInstant hourOfDay = hourStart - dayStart;
    // The same hour of the days before, the latest first.
    std::vector<int> counts;
    auto it = std::lower_bound(
        hours_.begin(), hours_.end(), dayStart,
        [](const HourCount& hour, platform::UtInstant t) { return hour.start < t; });
    while (it != hours_.begin() && counts.size() < static_cast<std::size_t>(backgroundDays)) {
        --it;
        if (it->start - dayOf(it->start) * secondsPerDay == hourOfDay) {
            counts.push_back(it->count);
        }
    }
    if (counts.size() < static_cast<std::size_t>(fewestBackgroundDays)) {
        return std::nullopt;
    }
    std::sort(counts.begin(), counts.end());
    const std::size_t middle = counts.size() / 2;
    if (counts.size() % 2 == 1) {
        return counts[middle];
    }
    return (counts[middle - 1] + counts[middle]) / 2.0;
}

} // namespace sky
