#include "report/month_counts.h"

#include "report/echoes.h"
#include "report/report_errors.h"

#include <algorithm>
#include <cstdio>

namespace report {
namespace {

std::string isoText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

UtInstant intervalEnd(const platform::LocalTime& local, const LocalZone& zone,
                      std::vector<std::string>& notes) {
    const UtConversion ut = zone.toUt(local);
    if (ut.kind == LocalKind::skipped) {
        throw OptionError("--observed: " + isoText(local) +
                          " lies in the hour skipped by the change to daylight-saving time");
    }
    if (ut.kind == LocalKind::repeated) {
        notes.push_back("--observed: " + isoText(local) +
                        " lies in the hour repeated by the change back to standard time; taken "
                        "at its first occurrence (" +
                        offsetText(ut.offsetSeconds) + ")");
    }
    return ut.instant;
}

} // namespace

std::vector<UtInterval> observedInUt(const std::vector<ObservedInterval>& observed,
                                     const LocalZone& zone, std::vector<std::string>& notes) {
    std::vector<UtInterval> intervals;
    for (const ObservedInterval& interval : observed) {
        const UtInstant from = intervalEnd(interval.from, zone, notes);
        intervals.push_back({from, intervalEnd(interval.to, zone, notes)});
    }
    return intervals;
}

MonthCounts countMonth(const Month& month, const Registrations& registrations, CountMode mode,
                       const std::vector<UtInterval>& observed, UtInstant now) {
    MonthCounts counts{HourGrid(month)};
    std::vector<UtInstant> all;
    for (const LogRegistrations& log : registrations.logs) {
        if (log.instants.empty()) {
            continue;
        }
        const auto [first, last] = std::ranges::minmax(log.instants);
        counts.grid.markObserved(first, last);
        all.insert(all.end(), log.instants.begin(), log.instants.end());
    }
    for (const UtInterval& interval : observed) {
        counts.grid.markObserved(interval.from, interval.to - 1); // its end is not in it
    }
    counts.grid.forgetAfter(now);

    const std::vector<UtInstant> starts = echoStarts(all);
    const auto inMonth = [&](UtInstant t) { return counts.grid.contains(t); };
    counts.registrations = static_cast<std::size_t>(std::ranges::count_if(all, inMonth));
    counts.echoes = static_cast<std::size_t>(std::ranges::count_if(starts, inMonth));
    for (const UtInstant t : mode == CountMode::echoes ? starts : all) {
        counts.grid.count(t);
    }
    return counts;
}

} // namespace report
