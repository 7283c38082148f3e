// SPDX-License-Identifier: MIT
#include "sky/astronomy.h"
#include "sky/background.h"
#include "sky/shower_table.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr platform::UtInstant day = 86400;
constexpr platform::UtInstant hour = 3600;
// 2027-03-01 00:00 UT: no shower of the built-in table that counts peaks near it.
const platform::UtInstant march = platform::utInstant({2027, 3, 1, 0, 0, 0, 0});

// The hour h of the days given, each with its count.
std::vector<HourCount> hourOfDays(int h, const std::vector<std::pair<int, int>>& dayCounts) {
    std::vector<HourCount> hours;
    for (const auto& [d, count] : dayCounts) {
        hours.push_back({march + d * day + h * hour, count});
    }
    return hours;
}

TEST(Background, TheMedianOfTheSameHourOverTheFourteenObservedDaysBefore) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> days; // day after 1 March, count of 05 UT
        int askedDay;
        std::optional<double> expected;
    };
    std::vector<std::pair<int, int>> twenty;
    for (int d = 0; d < 20; ++d) {
        twenty.push_back({d, d < 6 ? 1000 : d}); // the six earliest lie beyond 14 days back
    }
    const Case cases[] = {
        {"odd number of days", {{0, 5}, {1, 9}, {2, 7}}, 3, 7.0},
        {"even number: the mean of the middle two", {{0, 5}, {1, 9}, {2, 7}, {3, 8}}, 4, 7.5},
        {"fewer than three days: none", {{0, 5}, {1, 9}}, 3, std::nullopt},
        {"the day itself and the days after do not count",
         {{0, 5}, {1, 9}, {2, 7}, {3, 100}, {4, 100}, {5, 100}},
         3,
         7.0},
        {"days not observed are passed over", {{0, 5}, {10, 9}, {20, 7}}, 25, 7.0},
        {"only fourteen days back", twenty, 20, 12.5}, // days 6 … 19
    };
    for (const Case& c : cases) {
        const Background background(hourOfDays(5, c.days), {});
        EXPECT_EQ(background.of(march + c.askedDay * day + 5 * hour), c.expected) << c.what;
    }
}

TEST(Background, OtherHoursOfTheDayAndRepeatsDoNotCount) {
    std::vector<HourCount> hours = hourOfDays(5, {{0, 5}, {1, 9}, {2, 7}});
    const std::vector<HourCount> six = hourOfDays(6, {{0, 50}, {1, 90}, {2, 70}});
    hours.insert(hours.end(), six.begin(), six.end());
    hours.push_back({march + day + 5 * hour, 1000}); // day 1 again: its first count stands
    const Background background(hours, {});
    EXPECT_EQ(background.of(march + 3 * day + 5 * hour), 7.0);
    EXPECT_EQ(background.of(march + 3 * day + 6 * hour), 70.0);
    EXPECT_EQ(background.of(march + 3 * day + 7 * hour), std::nullopt);
}

TEST(Background, TheHoursOfAShowerPeakAreLeftOut) {
    // The Geminids of 2027 peak on 14 December at about 20 UT; the rule leaves out a degree of
    // solar longitude either side, about a day.
    const Shower& geminids = *findShower(builtinShowers(), "GEM");
    const platform::UtInstant peak = peakInstant(geminids, 2027);
    const platform::UtInstant peakHour = peak - peak % hour;
    EXPECT_TRUE(isPeakHour(builtinShowers(), peakHour));
    EXPECT_TRUE(isPeakHour(builtinShowers(), peakHour + 20 * hour));
    EXPECT_FALSE(isPeakHour(builtinShowers(), peakHour + 30 * hour));
    EXPECT_FALSE(isPeakHour(builtinShowers(), march));
    // A weak shower's peak is background: the Comae Berenicids (ZHR 3).
    const Shower& weak = *findShower(builtinShowers(), "COM");
    EXPECT_FALSE(countsAsPeak(weak));
    EXPECT_FALSE(isPeakHour({weak}, peakInstant(weak, 2027)));

    const platform::UtInstant dayBefore = peakHour - 3 * day;
    std::vector<HourCount> hours;
    // Day 3 is the peak's hour, day 4 a day after it, still within a degree.
    for (const auto& [d, count] :
         {std::pair{0, 10}, {1, 11}, {2, 12}, {3, 500}, {4, 400}, {5, 15}}) {
        hours.push_back({dayBefore + d * day, count});
    }
    const Background background(hours, builtinShowers());
    // Days 0, 1, 2 and 5; neither the peak's 500 nor the 400 after it.
    EXPECT_EQ(background.of(dayBefore + 6 * day), 11.5);
}

} // namespace
} // namespace sky
