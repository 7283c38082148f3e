// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "report/month.h"

#include <array>
#include <optional>

namespace report {

// Where the observation of an hour was learnt; an hour keeps the first it is marked with.
enum class HourSource {
    journal,  // the observation journal's listening time
    inferred, // the registrations of a day without a journal
    given,    // an interval given on the command line
};

// The UT hours of a month as the monthly file lays them out: 31 day rows of 24 hours, each
// with a count and whether it was observed.
class HourGrid {
public:
    static constexpr int rows = 31;
    static constexpr int hours = 24;

    explicit HourGrid(const Month& month);

    const Month& month() const { return month_; }

    // Whether the instant lies in one of the month's hours.
    bool contains(platform::UtInstant instant) const;
    // Adds that many to the hour of the instant; nothing outside the month.
    void count(platform::UtInstant instant, int n = 1);
    // Marks as observed every hour of the month that shares a second with [first, last].
    void markObserved(platform::UtInstant first, platform::UtInstant last, HourSource source);
    // Takes the mark from every hour that begins after the instant: it is still to come.
    void forgetAfter(platform::UtInstant now);

    // The count of an observed hour; empty for an hour not observed and for the rows past the
    // month's end. Day 1 to 31, hour 0 to 23.
    std::optional<int> cell(int day, int hour) const;
    // Where an observed hour's observation came from; empty for an hour not observed.
    std::optional<HourSource> source(int day, int hour) const;
    int maximum() const;
    int total() const;
    int observedHours() const;

private:
    struct Hour {
        int count = 0;
        std::optional<HourSource> observed;
    };
    const Hour* find(int day, int hour) const;
    platform::UtInstant hourStart(std::size_t index) const;
    std::size_t hourCount() const;

    Month month_;
    platform::UtInstant start_;
    std::array<Hour, rows * hours> hours_{};
};

} // namespace report
