// SPDX-License-Identifier: MIT
#include "ui/activity_data.h"

#include "platform/observation_files.h"
#include "platform/time_zone.h"
#include "report/counting/month_request.h"
#include "report/report_errors.h"
#include "ui/activity_sky.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>

namespace ui {
namespace {

constexpr platform::UtInstant day = 24 * platform::secondsPerHour;
// How far back the counts are read for the background: its 14 observed days with a week of room
// for nights missed and peaks left out.
constexpr int daysBefore = 21;

platform::UtInstant monthStart(const report::Month& month) {
    return platform::utInstant({.year = month.year, .month = month.month, .day = 1});
}

// The hours of one month into the counts of the span that overlap it.
void takeGrid(const report::HourGrid& grid, const HourSpan& span, HourCounts& counts) {
    const platform::UtInstant start = monthStart(grid.month());
    for (int d = 1; d <= report::daysIn(grid.month()); ++d) {
        for (int h = 0; h < report::HourGrid::hours; ++h) {
            const auto index = span.indexOf(start + (d - 1) * day + h * platform::secondsPerHour);
            if (index) {
                counts[static_cast<std::size_t>(*index)] = grid.cell(d, h);
            }
        }
    }
}

struct MonthRead {
    std::optional<report::HourGrid> hand;
    std::optional<report::HourGrid> machine;
    std::optional<report::HourGrid> reviewed;
};

MonthRead readMonth(report::Month month, std::string folder, platform::UtInstant now) {
    report::MonthRequest request{.month = month, .logsFolder = folder, .compare = true, .now = now};
    try {
        const report::CountedMonth read = report::countMonthFiles(request);
        const bool reviews = read.summary.reviews && read.summary.reviews->filesRead > 0;
        return {read.comparison->observer, read.comparison->detector,
                reviews ? std::optional(read.comparison->reviewed) : std::nullopt};
    } catch (const report::NothingToRead&) {
        // A month without a log or a journal is one not observed.
        return {};
    } catch (const report::ReportError&) {
        // Without the detector's files the hand's count alone; any other fault is told by the
        // count that follows.
        request.compare = false;
        return {report::countMonthFiles(request).counts.grid, std::nullopt, std::nullopt};
    }
}

// The reviewed count of an hour says something only where its local date was reviewed: the
// others count none.
void keepReviewedDays(ActivityData& activity, const std::string& folder) {
    const platform::LocalZone zone("");
    std::map<std::string, bool> reviewedDates;
    for (int i = 0; i < activity.span.hours; ++i) {
        const std::string name = platform::reviewFileName(zone.toLocal(activity.span.hourStart(i)));
        const auto [at, added] = reviewedDates.try_emplace(name, false);
        if (added) {
            at->second = std::filesystem::exists(std::filesystem::path(folder) / name);
        }
        if (!at->second) {
            activity.reviewed[static_cast<std::size_t>(i)].reset();
        }
    }
}

} // namespace

std::optional<int> HourSpan::indexOf(platform::UtInstant instant) const {
    if (instant < from) {
        return std::nullopt;
    }
    const auto index = (instant - from) / platform::secondsPerHour;
    return index < hours ? std::optional<int>(static_cast<int>(index)) : std::nullopt;
}

HourSpan spanOf(ActivityRange range, platform::UtInstant dayStart, double longitude) {
    switch (range) {
    case ActivityRange::night: {
        // Noon of mean solar time is 12 h UT less the longitude's hours, to the nearest hour.
        const auto noon = static_cast<platform::UtInstant>(std::lround(12 - longitude / 15));
        return {dayStart - day + noon * platform::secondsPerHour, 24};
    }
    case ActivityRange::week:
        return {dayStart - 6 * day, 7 * 24};
    case ActivityRange::month: {
        const report::Month month = report::monthOf(dayStart);
        return {monthStart(month), report::daysIn(month) * 24};
    }
    }
    return {dayStart, 24};
}

ActivityData readActivity(const HourSpan& span, double latitude, double longitude,
                          platform::UtInstant now, const std::string& folder) {
    const platform::UtInstant end = span.hourStart(span.hours);
    const HourSpan counted{span.from - daysBefore * day, span.hours + daysBefore * 24};
    HourCounts hand(static_cast<std::size_t>(counted.hours));
    HourCounts machine(hand.size());
    HourCounts reviewed(hand.size());
    ActivityData activity;
    activity.span = span;
    // The months and the radiants at once, each on a thread of its own.
    std::future<std::vector<ShowerCurve>> showers =
        std::async(std::launch::async, showersOver, span, latitude, longitude);
    std::vector<std::future<MonthRead>> months;
    for (report::Month month = report::monthOf(counted.from); monthStart(month) < end;
         month = report::next(month)) {
        months.push_back(std::async(std::launch::async, readMonth, month, folder, now));
    }
    for (std::future<MonthRead>& month : months) {
        const MonthRead read = month.get();
        if (read.hand) {
            takeGrid(*read.hand, counted, hand);
        }
        if (read.machine) {
            takeGrid(*read.machine, counted, machine);
            activity.machineRead = true;
        }
        if (read.reviewed) {
            takeGrid(*read.reviewed, counted, reviewed);
            activity.reviewedRead = true;
        }
    }
    activity.background = backgroundOver(span, counted, hand);
    const auto skipped = static_cast<std::ptrdiff_t>(daysBefore * 24);
    activity.hand.assign(hand.begin() + skipped, hand.end());
    activity.machine.assign(machine.begin() + skipped, machine.end());
    activity.reviewed.assign(reviewed.begin() + skipped, reviewed.end());
    if (activity.reviewedRead) {
        keepReviewedDays(activity, folder);
        // Reviews of the days before alone leave the span's without any.
        activity.reviewedRead = std::ranges::any_of(
            activity.reviewed, [](const std::optional<int>& count) { return count.has_value(); });
    }
    activity.showers = showers.get();
    return activity;
}

} // namespace ui
