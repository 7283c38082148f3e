// SPDX-License-Identifier: MIT
#include "report/counting/hour_grid.h"

#include <algorithm>

namespace report {

HourGrid::HourGrid(const Month& month)
    : month_(month), start_(platform::utInstant({month.year, month.month, 1})) {}

platform::UtInstant HourGrid::hourStart(std::size_t index) const {
    return start_ + static_cast<platform::UtInstant>(index) * platform::secondsPerHour;
}

std::size_t HourGrid::hourCount() const {
    return static_cast<std::size_t>(daysIn(month_) * hours);
}

bool HourGrid::contains(platform::UtInstant instant) const {
    return instant >= start_ && instant < hourStart(hourCount());
}

void HourGrid::count(platform::UtInstant instant, int n) {
    if (contains(instant)) {
        hours_[static_cast<std::size_t>((instant - start_) / platform::secondsPerHour)].count += n;
    }
}

void HourGrid::markObserved(platform::UtInstant first, platform::UtInstant last,
                            HourSource source) {
    for (std::size_t i = 0; i < hourCount(); ++i) {
        if (hourStart(i) <= last && hourStart(i) + platform::secondsPerHour > first &&
            !hours_[i].observed) {
            hours_[i].observed = source;
        }
    }
}

void HourGrid::forgetAfter(platform::UtInstant now) {
    for (std::size_t i = 0; i < hourCount(); ++i) {
        if (hourStart(i) > now) {
            hours_[i].observed.reset();
        }
    }
}

const HourGrid::Hour* HourGrid::find(int day, int hour) const {
    return day > daysIn(month_) ? nullptr
                                : &hours_[static_cast<std::size_t>((day - 1) * hours + hour)];
}

std::optional<int> HourGrid::cell(int day, int hour) const {
    const Hour* h = find(day, hour);
    return h != nullptr && h->observed ? std::optional<int>(h->count) : std::nullopt;
}

std::optional<HourSource> HourGrid::source(int day, int hour) const {
    const Hour* h = find(day, hour);
    return h != nullptr ? h->observed : std::nullopt;
}

int HourGrid::maximum() const {
    int most = 0;
    for (const Hour& h : hours_) {
        most = h.observed ? std::max(most, h.count) : most;
    }
    return most;
}

int HourGrid::total() const {
    int sum = 0;
    for (const Hour& h : hours_) {
        sum += h.observed ? h.count : 0;
    }
    return sum;
}

int HourGrid::observedHours() const {
    return static_cast<int>(
        std::ranges::count_if(hours_, [](const Hour& h) { return h.observed.has_value(); }));
}

} // namespace report
