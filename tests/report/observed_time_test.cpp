// SPDX-License-Identifier: MIT
#include "platform/ut_time.h"
#include "report/counting/month_sources.h"
#include "report/reading/listening.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>
#include <vector>

using core::JournalEvent;
using report::UtSpan;
using testsupport::at;

namespace {

// Minutes from 18:00 UT on 4 December 2026.
const std::int64_t base = core::utcMilliseconds(at(2026, 12, 4, 18, 0));

// Fractions give seconds, and negative values lie before 18:00: 2.5 is 18:02:30 and -30 is 17:30.
// The result is in milliseconds, unlike the UtInstant values further down, which are in seconds.
std::int64_t minute(double m) {
    return base + static_cast<std::int64_t>(m * 60'000);
}

// The row's time goes through a floating-point day value and decodeDateValue, whereas the expected
// spans come straight from minute(). The text "x" is the same in all rows, so only the event and
// the time can decide a case.
core::JournalRow row(JournalEvent event, double m) {
    return {platform::decodeDateValue((static_cast<double>(minute(m)) / 86'400'000.0) + 25569.0),
            "x", event};
}

// The rows are added in the order listed, which need not be the order of their times.
struct ListeningCase {
    const char* what;
    std::vector<core::JournalRow> rows;
    std::vector<UtSpan> spans;
};

void PrintTo(const ListeningCase& c, std::ostream* os) {
    *os << c.what;
}

class ListeningTimeTest : public testing::TestWithParam<ListeningCase> {};

TEST_P(ListeningTimeTest, RunsFromEachStartToWhatEndsIt) {
    const ListeningCase& c = GetParam();
    // A fresh object per case keeps an open stretch from leaking into the next one. The spans are
    // asked for only after the last row, so a stretch still open then must be reported too, up to
    // its last alive row.
    report::ListeningTime listening;
    for (const core::JournalRow& r : c.rows) {
        listening.add(r);
    }
    EXPECT_EQ(listening.spans(), c.spans) << c.what;
}

using E = JournalEvent;

// The limit of silence is inclusive: alive rows at 0, 5 and 10 minutes make one stretch, while 1
// to 6.5 is 5.5 minutes and splits it. A stop doesn't bridge a silence either: after an alive at
// 1, a stop at 60 leaves the end at 1. Echo rows at -100 and 300 neither split the stretch nor
// count as a step back in time, so they must be skipped before those checks.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListeningTimeTest,
    testing::Values(
        ListeningCase{"start to stop",
                      {row(E::start, 0), row(E::alive, 1), row(E::alive, 2), row(E::stop, 2.5)},
                      {{minute(0), minute(2.5)}}},
        ListeningCase{"a crash: to the last alive",
                      {row(E::start, 0), row(E::alive, 1), row(E::alive, 2)},
                      {{minute(0), minute(2)}}},
        ListeningCase{"a start after a crash closes the first at its last alive",
                      {row(E::start, 0), row(E::alive, 1), row(E::start, 3), row(E::stop, 4)},
                      {{minute(0), minute(1)}, {minute(3), minute(4)}}},
        ListeningCase{"a start without an alive or a stop is a moment",
                      {row(E::start, 0), row(E::start, 3), row(E::stop, 4)},
                      {{minute(0), minute(0)}, {minute(3), minute(4)}}},
        ListeningCase{"alive rows whose start lies before the journals read",
                      {row(E::alive, 5), row(E::alive, 6), row(E::stop, 6.5)},
                      {{minute(5), minute(6.5)}}},
        ListeningCase{
            "a stop with nothing open says nothing", {row(E::stop, 5), row(E::stop, 7)}, {}},
        ListeningCase{"a silence of more than five minutes is left out",
                      {row(E::start, 0), row(E::alive, 1), row(E::alive, 6.5), row(E::alive, 7.5),
                       row(E::stop, 8)},
                      {{minute(0), minute(1)}, {minute(6.5), minute(8)}}},
        ListeningCase{"five minutes are not yet a silence",
                      {row(E::start, 0), row(E::alive, 5), row(E::stop, 10)},
                      {{minute(0), minute(10)}}},
        ListeningCase{"a stop after a silence ends at the row before it",
                      {row(E::start, 0), row(E::alive, 1), row(E::stop, 60)},
                      {{minute(0), minute(1)}}},
        ListeningCase{"a row earlier than the one before ends the stretch",
                      {row(E::start, 10), row(E::alive, 11), row(E::alive, 2), row(E::alive, 3)},
                      {{minute(10), minute(11)}, {minute(2), minute(3)}}},
        ListeningCase{"echo rows say nothing of the listening",
                      {row(E::start, 0), row(E::echo, -100), row(E::echo, 300), row(E::stop, 2)},
                      {{minute(0), minute(2)}}}),
    [](const auto& test) { return std::to_string(test.index); });

// The spans are in milliseconds, the threshold is in minutes per hour, and the expected hours are
// offsets that the test turns into instants.
struct CoverageCase {
    const char* what;
    std::vector<UtSpan> spans;
    int minutes;
    std::vector<platform::UtInstant> hours; // minutes from 18:00 at which they begin
};

void PrintTo(const CoverageCase& c, std::ostream* os) {
    *os << c.what;
}

class HourCoverageTest : public testing::TestWithParam<CoverageCase> {};

TEST_P(HourCoverageTest, TakesTheHoursCoveredForTheMinutes) {
    const CoverageCase& c = GetParam();
    std::vector<platform::UtInstant> expected;
    for (const platform::UtInstant m : c.hours) {
        // Dividing base by 1000 brings it to seconds, and the offset in minutes is multiplied by
        // 60, so 60 stands for 19:00. As base falls on a full hour, the offsets are multiples of
        // 60.
        expected.push_back(base / 1000 + m * 60);
    }
    // The vectors are compared as they stand, so the hours must come back in ascending order and
    // without repeats.
    EXPECT_EQ(report::hoursCovered(c.spans, c.minutes), expected) << c.what;
}

// The minutes are counted per clock hour: 45 to 105 gives the first hour 15 minutes and the second
// 45, so only the second reaches 30. Overlaps are merged before counting: the three spans of the
// overlap case sum to 37 minutes but cover only 0 to 25, short of 26. In the long stretch the hour
// at -60 just reaches 30 minutes, while the one at 180 gets 20 and is left out.
INSTANTIATE_TEST_SUITE_P(
    Spans, HourCoverageTest,
    testing::Values(
        CoverageCase{"half an hour is enough for 30", {{minute(0), minute(30)}}, 30, {0}},
        CoverageCase{"not for 31", {{minute(0), minute(30)}}, 31, {}},
        CoverageCase{"a stretch across two hours", {{minute(45), minute(105)}}, 30, {60}},
        CoverageCase{"the whole hour for 60",
                     {{minute(0), minute(60)}, {minute(60.01), minute(119.99)}},
                     60,
                     {0}},
        CoverageCase{"stretches add up within an hour",
                     {{minute(0), minute(20)}, {minute(40), minute(52)}},
                     30,
                     {0}},
        CoverageCase{"an overlap counts once, in any order",
                     {{minute(10), minute(25)}, {minute(0), minute(20)}, {minute(12), minute(14)}},
                     26,
                     {}},
        CoverageCase{"a long stretch covers every hour within",
                     {{minute(-30), minute(200)}},
                     30,
                     {-60, 0, 60, 120}},
        CoverageCase{"moments cover nothing", {{minute(5), minute(5)}}, 1, {}}),
    [](const auto& test) { return std::to_string(test.index); });

// Registrations and stretches are in seconds from 18:00 but maxGap is in minutes. The end of a
// stretch is exclusive, one second after its last registration.
struct GapCase {
    const char* what;
    std::vector<platform::UtInstant> registrations; // seconds from 18:00
    int maxGap;
    std::vector<report::UtInterval> stretches;
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.what;
}

class GapRuleTest : public testing::TestWithParam<GapCase> {};

TEST_P(GapRuleTest, StretchesRunWhileRegistrationsComeWithinTheGap) {
    const GapCase& c = GetParam();
    const platform::UtInstant b = base / 1000;
    // The set is given a range of a day either side of 18:00, which holds the offsets of all the
    // cases, 0 to 7200 seconds. The local name hides testsupport::at within this test.
    report::SecondSet at(b - 86'400, b + 86'400);
    for (const platform::UtInstant t : c.registrations) {
        at.insert(b + t);
    }
    std::vector<report::UtInterval> expected;
    for (const report::UtInterval& s : c.stretches) {
        expected.push_back({b + s.from, b + s.to});
    }
    const std::vector<report::UtInterval> stretches = report::registrationStretches(at, c.maxGap);
    // This must be an ASSERT: with a differing count, the loop below could index past the end of
    // the returned stretches.
    ASSERT_EQ(stretches.size(), expected.size()) << c.what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stretches[i].from, expected[i].from) << c.what << ", stretch " << i;
        EXPECT_EQ(stretches[i].to, expected[i].to) << c.what << ", stretch " << i;
    }
}

// A gap equal to the limit still joins: 3600 seconds at 60 minutes is one stretch, 3601 is two.
// Unordered input is sorted out first: 5400, 0, 1800 at 30 minutes joins 0 and 1800 into 0 to 1801
// and leaves 5400 alone, as the gap before it is 3600 seconds.
INSTANTIATE_TEST_SUITE_P(
    Registrations, GapRuleTest,
    testing::Values(GapCase{"none", {}, 60, {}},
                    GapCase{"one: a stretch of a second", {100}, 60, {{100, 101}}},
                    GapCase{"an hour apart is one stretch", {0, 3600, 7200}, 60, {{0, 7201}}},
                    GapCase{"a second more is two", {0, 3601}, 60, {{0, 1}, {3601, 3602}}},
                    GapCase{"in any order", {5400, 0, 1800}, 30, {{0, 1801}, {5400, 5401}}},
                    GapCase{"a longer gap allowed", {0, 5400}, 90, {{0, 5401}}}),
    [](const auto& test) { return std::to_string(test.index); });

} // namespace
