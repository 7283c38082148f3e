// SPDX-License-Identifier: MIT
#include "report/counting/hour_grid.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

using report::HourGrid;
using platform::utInstant;
using testsupport::at;

namespace {

const report::Month february{2027, 2};

TEST(HourGrid, ObservesEveryHourThatSharesASecondWithTheInterval) {
    HourGrid grid(february);
    grid.markObserved(platform::utInstant(at(2027, 2, 3, 21, 59, 59)),
                      platform::utInstant(at(2027, 2, 4, 1, 0, 0)), report::HourSource::given);
    EXPECT_FALSE(grid.cell(3, 20)) << "before the first registration";
    EXPECT_EQ(grid.cell(3, 21), 0) << "holds the first second";
    EXPECT_EQ(grid.cell(3, 23), 0);
    EXPECT_EQ(grid.cell(4, 1), 0) << "holds the last second";
    EXPECT_FALSE(grid.cell(4, 2)) << "after the last registration";
    EXPECT_EQ(grid.observedHours(), 5);
}

TEST(HourGrid, CountsOnlyInsideTheMonth) {
    HourGrid grid(february);
    grid.markObserved(platform::utInstant(at(2027, 1, 31, 0, 0)),
                      platform::utInstant(at(2027, 3, 1, 23, 0)), report::HourSource::given);
    grid.count(platform::utInstant(at(2027, 1, 31, 23, 59, 59)));
    grid.count(platform::utInstant(at(2027, 2, 1, 0, 0, 0)));
    grid.count(platform::utInstant(at(2027, 2, 28, 23, 59, 59)));
    grid.count(platform::utInstant(at(2027, 2, 28, 23, 30, 0)));
    grid.count(platform::utInstant(at(2027, 3, 1, 0, 0, 0)));
    EXPECT_EQ(grid.cell(1, 0), 1);
    EXPECT_EQ(grid.cell(28, 23), 2);
    EXPECT_EQ(grid.total(), 3);
    EXPECT_EQ(grid.maximum(), 2);
    EXPECT_EQ(grid.observedHours(), 28 * 24);
    for (int day = 29; day <= HourGrid::rows; ++day) {
        EXPECT_FALSE(grid.cell(day, 0)) << "day " << day << " is past the month's end";
    }
}

TEST(HourGrid, HoursStillToComeAreNotObserved) {
    HourGrid grid(february);
    grid.markObserved(platform::utInstant(at(2027, 2, 10, 18, 0)),
                      platform::utInstant(at(2027, 2, 11, 6, 0)), report::HourSource::given);
    grid.forgetAfter(platform::utInstant(at(2027, 2, 10, 21, 30)));
    EXPECT_EQ(grid.cell(10, 21), 0) << "the hour in progress";
    EXPECT_FALSE(grid.cell(10, 22));
    EXPECT_FALSE(grid.cell(11, 5));
    EXPECT_EQ(grid.observedHours(), 4);
}

TEST(HourGrid, AnHourKeepsTheFirstSourceItIsMarkedWith) {
    using report::HourSource;
    HourGrid grid(february);
    grid.markObserved(platform::utInstant(at(2027, 2, 3, 18, 0)),
                      platform::utInstant(at(2027, 2, 3, 18, 59, 59)), HourSource::journal);
    grid.markObserved(platform::utInstant(at(2027, 2, 3, 18, 30)),
                      platform::utInstant(at(2027, 2, 3, 19, 10)), HourSource::inferred);
    grid.markObserved(platform::utInstant(at(2027, 2, 3, 19, 0)),
                      platform::utInstant(at(2027, 2, 3, 20, 0)), HourSource::given);
    EXPECT_EQ(grid.source(3, 18), HourSource::journal);
    EXPECT_EQ(grid.source(3, 19), HourSource::inferred);
    EXPECT_EQ(grid.source(3, 20), HourSource::given);
    EXPECT_FALSE(grid.source(3, 21));
    EXPECT_FALSE(grid.source(30, 0)) << "past the month's end";
    grid.forgetAfter(platform::utInstant(at(2027, 2, 3, 19, 30)));
    EXPECT_FALSE(grid.source(3, 20)) << "still to come";
}

} // namespace
