// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"
#include "platform/ut_time.h"
#include "report/counting/hour_grid.h"
#include "report/counting/month_counts.h"
#include "report/month.h"

#include <optional>
#include <string>
#include <vector>

namespace report {

// A day of the month with observed hours, and how many of them came from each source.
struct DayHours {
    int day = 1;
    int journal = 0;
    int inferred = 0;
    int given = 0;

    bool operator==(const DayHours&) const = default;
};

// The days of the grid with observed hours, in order.
std::vector<DayHours> dayHours(const HourGrid& grid);

struct Summary {
    Month month;
    std::string zone;
    CountMode count = CountMode::echoes;
    std::size_t filesRead = 0;
    std::size_t linesRead = 0;
    std::size_t linesCounted = 0; // registrations that lie in the month
    std::size_t echoes = 0;
    int hoursObserved = 0;
    std::size_t linesRefused = 0;
    std::size_t journalsRead = 0;
    std::size_t rowsRead = 0;
    std::size_t rowsRefused = 0;
    std::vector<platform::LocalTime> inferredDates; // days without a journal
    int maxGap = 60;
    std::vector<DayHours> days;
    // The detector's files, when they were read.
    struct Detections {
        std::size_t filesRead = 0;
        std::size_t rowsRead = 0;
        std::size_t echoes = 0; // those that begin in the month
        std::size_t gaps = 0;
        double gapSeconds = 0;
        std::size_t rowsRefused = 0;
    };
    std::optional<Detections> detections;
    // The review files, when they were read.
    struct Reviews {
        std::size_t filesRead = 0;
        std::size_t rowsRead = 0; // their verdicts
        std::size_t echoes = 0;   // the echoes marked «эхо» that begin in the month
        std::size_t rowsRefused = 0;
    };
    std::optional<Reviews> reviews;
    std::vector<std::string> notes;
    std::vector<std::string> written;
    std::vector<std::string> sent; // the addresses of the files sent by FTP
};

// What the command did, one fact a line, for standard output.
std::string summaryText(const Summary& summary);

// A stretch whose audio never reached the detector.
struct DetectorGap {
    platform::UtInstant from = 0;
    double seconds = 0;
};

// The observer's echoes and the detector's, hour by hour, those marked «эхо», the echoes the
// detector missed (marked «эхо», or the hand's without a verdict) and its false ones (marked
// «не эхо», or its own without a verdict), with the audio the detector never had. The grids are
// marked observed alike.
struct Comparison {
    HourGrid observer;
    HourGrid detector;
    HourGrid reviewed;
    HourGrid missed;
    HourGrid falseEchoes;
    std::vector<DetectorGap> gaps;
};

// The comparison, one line for each observed hour, then the totals; an hour of which the
// detector missed some audio says how much.
std::string comparisonText(const Comparison& comparison);

} // namespace report
