#include "report/counting/month_counts.h"

#include "report/reading/date_time_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <cstdio>

namespace report {
namespace {

std::string isoText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

platform::UtInstant intervalEnd(const platform::LocalTime& local, const platform::LocalZone& zone,
                                std::vector<std::string>& notes) {
    const platform::UtConversion ut = zone.toUt(local);
    if (ut.kind == platform::LocalKind::skipped) {
        throw OptionError(say({"--observed: %1 lies in the hour skipped by the change to "
                               "daylight-saving time",
                               "--observed: %1 приходится на час, пропущенный при переходе на "
                               "летнее время"},
                              {isoText(local)}));
    }
    if (ut.kind == platform::LocalKind::repeated) {
        notes.push_back(say({"--observed: %1 lies in the hour repeated by the change back to "
                             "standard time; taken at its first occurrence (%2)",
                             "--observed: %1 приходится на час, повторённый при возврате к "
                             "зимнему времени; взято первое (%2)"},
                            {isoText(local), offsetText(ut.offsetSeconds)}));
    }
    return ut.instant;
}

} // namespace

std::vector<UtInterval> observedInUt(const std::vector<ObservedInterval>& observed,
                                     const platform::LocalZone& zone,
                                     std::vector<std::string>& notes) {
    std::vector<UtInterval> intervals;
    for (const ObservedInterval& interval : observed) {
        const platform::UtInstant from = intervalEnd(interval.from, zone, notes);
        intervals.push_back({from, intervalEnd(interval.to, zone, notes)});
    }
    return intervals;
}

MonthTally::MonthTally(const Month& month)
    : month_(month), start_(platform::utInstant({month.year, month.month, 1})),
      length_(platform::UtInstant{daysIn(month)} * 24 * platform::secondsPerHour) {}

HourGrid MonthTally::grid(CountMode mode) const {
    HourGrid grid(month_);
    const Counts& counts = mode == CountMode::echoes       ? echoes_
                           : mode == CountMode::detections ? detections_
                                                           : registrations_;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        grid.count(start_ + static_cast<platform::UtInstant>(i) * platform::secondsPerHour,
                   counts[i]);
    }
    return grid;
}

std::size_t MonthTally::sum(const Counts& counts) {
    std::size_t total = 0;
    for (const int n : counts) {
        total += static_cast<std::size_t>(n);
    }
    return total;
}

MonthCounts countMonth(const MonthTally& tally, CountMode mode, const ObservedTime& observed,
                       platform::UtInstant now) {
    MonthCounts counts{tally.grid(mode), tally.registrationsInMonth(), tally.echoesInMonth(),
                       tally.detectionsInMonth()};
    for (const platform::UtInstant hour : observed.journalHours) {
        counts.grid.markObserved(hour, hour + platform::secondsPerHour - 1, HourSource::journal);
    }
    // An interval's end is not in it.
    for (const UtInterval& stretch : observed.inferred) {
        counts.grid.markObserved(stretch.from, stretch.to - 1, HourSource::inferred);
    }
    for (const UtInterval& interval : observed.given) {
        counts.grid.markObserved(interval.from, interval.to - 1, HourSource::given);
    }
    counts.grid.forgetAfter(now);
    return counts;
}

} // namespace report
