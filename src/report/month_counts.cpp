#include "report/month_counts.h"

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

MonthCounts countMonth(const Month& month, const MonthInstants& instants, CountMode mode,
                       const ObservedTime& observed, UtInstant now) {
    MonthCounts counts{HourGrid(month)};
    for (const UtInstant hour : observed.journalHours) {
        counts.grid.markObserved(hour, hour + secondsPerHour - 1, HourSource::journal);
    }
    // An interval's end is not in it.
    for (const UtInterval& stretch : observed.inferred) {
        counts.grid.markObserved(stretch.from, stretch.to - 1, HourSource::inferred);
    }
    for (const UtInterval& interval : observed.given) {
        counts.grid.markObserved(interval.from, interval.to - 1, HourSource::given);
    }
    counts.grid.forgetAfter(now);

    const auto inMonth = [&](UtInstant t) { return counts.grid.contains(t); };
    counts.registrations =
        static_cast<std::size_t>(std::ranges::count_if(instants.registrations, inMonth));
    counts.echoes = static_cast<std::size_t>(std::ranges::count_if(instants.echoes, inMonth));
    for (const UtInstant t : mode == CountMode::echoes ? instants.echoes : instants.registrations) {
        counts.grid.count(t);
    }
    return counts;
}

} // namespace report
