// SPDX-License-Identifier: MIT
#include "report/counting/month_sources.h"

#include <algorithm>
#include <limits>
#include <map>

namespace report {

ObservedTime monthSources(const SecondSet& withoutJournal, std::vector<UtSpan> listening,
                          int minCoverage, int maxGap, std::vector<UtInterval> given,
                          MonthTally& tally) {
    forEachEchoStart(withoutJournal,
                     [&](platform::UtInstant start) { tally.add(Tallied::echoes, start); });
    ObservedTime observed;
    observed.journalHours = hoursCovered(std::move(listening), minCoverage);
    observed.inferred = registrationStretches(withoutJournal, maxGap);
    observed.given = std::move(given);
    return observed;
}

std::vector<UtInterval> registrationStretches(const SecondSet& registrations, int maxGapMinutes) {
    std::vector<UtInterval> stretches;
    // The seconds of a run are one apart: only a run's first can begin a stretch.
    registrations.forEachRun([&](platform::UtInstant from, platform::UtInstant to) {
        if (stretches.empty() ||
            from - (stretches.back().to - 1) > platform::UtInstant{maxGapMinutes} * 60) {
            stretches.push_back({from, to});
        } else {
            stretches.back().to = to;
        }
    });
    return stretches;
}

namespace {

constexpr std::int64_t msPerHour = platform::secondsPerHour * 1000;

// The hour that holds the instant, also before 1970.
std::int64_t hourOf(std::int64_t ms) {
    return ms / msPerHour - (ms % msPerHour < 0 ? 1 : 0);
}

} // namespace

std::vector<platform::UtInstant> hoursCovered(std::vector<UtSpan> spans, int minutes) {
    std::ranges::sort(spans, {}, &UtSpan::from);
    std::map<std::int64_t, std::int64_t> covered;                    // hour -> milliseconds
    std::int64_t reached = std::numeric_limits<std::int64_t>::min(); // counted up to here
    for (const UtSpan& span : spans) {
        for (std::int64_t from = std::max(span.from, reached); from < span.to;) {
            const std::int64_t hour = hourOf(from);
            const std::int64_t to = std::min(span.to, (hour + 1) * msPerHour);
            covered[hour] += to - from;
            from = to;
        }
        reached = std::max(reached, span.to);
    }
    std::vector<platform::UtInstant> hours;
    for (const auto& [hour, ms] : covered) {
        if (ms >= std::int64_t{minutes} * 60'000) {
            hours.push_back(hour * platform::secondsPerHour);
        }
    }
    return hours;
}

} // namespace report
