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

namespace {

// A stretch of time, its ends included.
struct Stretch {
    platform::UtInstant from = 0;
    platform::UtInstant to = 0;
};

// The stretches within peakHalfWidth of the peaks of the table's showers that count, those
// that meet [first, last]: found once as instants, so that each hour costs a comparison.
std::vector<Stretch> peakStretches(const ShowerTable& table, platform::UtInstant first,
                                   platform::UtInstant last) {
    constexpr platform::UtInstant year = 31556952; // the mean Gregorian year
    std::vector<Stretch> stretches;
    for (const Shower& shower : table) {
        if (!countsAsPeak(shower)) {
            continue;
        }
        // The peak nearest the first instant, and those of the years after it up to the last.
        for (platform::UtInstant near = first; near <= last + year / 2; near += year) {
            const platform::UtInstant peak = instantOfSolarLongitude(shower.peakLongitude, near);
            // Some two days either side, which the Sun's motion holds to within a degree.
            if (peak + 2 * secondsPerDay < first || peak - 2 * secondsPerDay > last) {
                continue;
            }
            const Stretch stretch{
                instantOfSolarLongitude(wrapped360(shower.peakLongitude - peakHalfWidth), peak),
                instantOfSolarLongitude(wrapped360(shower.peakLongitude + peakHalfWidth), peak)};
            if (stretch.to >= first && stretch.from <= last) {
                stretches.push_back(stretch);
            }
        }
    }
    return stretches;
}

bool meets(const std::vector<Stretch>& stretches, platform::UtInstant hourStart) {
    return std::ranges::any_of(stretches, [&](const Stretch& stretch) {
        return hourStart <= stretch.to && hourStart + platform::secondsPerHour >= stretch.from;
    });
}

} // namespace

bool isPeakHour(const ShowerTable& table, platform::UtInstant hourStart) {
    return meets(peakStretches(table, hourStart, hourStart + platform::secondsPerHour), hourStart);
}

Background::Background(std::vector<HourCount> hours, const ShowerTable& table) {
    std::stable_sort(hours.begin(), hours.end(),
                     [](const HourCount& a, const HourCount& b) { return a.start < b.start; });
    hours.erase(
        std::unique(hours.begin(), hours.end(),
                    [](const HourCount& a, const HourCount& b) { return a.start == b.start; }),
        hours.end());
    if (!hours.empty()) {
        const std::vector<Stretch> peaks = peakStretches(
            table, hours.front().start, hours.back().start + platform::secondsPerHour);
        std::erase_if(hours, [&](const HourCount& hour) { return meets(peaks, hour.start); });
    }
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
