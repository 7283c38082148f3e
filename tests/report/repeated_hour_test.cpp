// SPDX-License-Identifier: MIT
// The hour that the change back to standard time repeats: the order of a log's lines decides
// which pass each line belongs to.

#include "report_run.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using reporttest::october;
using reporttest::ReportRun;
using testsupport::at;

namespace {

struct OrderCase {
    const char* name;
    std::string lines;
    const char* counts; // registrations in 00h to 03h UT of 25 October 2026, as the CSV has them
    const char* note;   // after "logs/Log2026_10_25.vx.log: "
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class RepeatedHourTest : public ReportRun, public testing::WithParamInterface<OrderCase> {};

// Berlin, 25 October 2026: 02:00 to 02:59 CEST (UT+2, 00h UT), then the same times CET (UT+1,
// 01h UT).
TEST_P(RepeatedHourTest, TheOrderOfTheLinesDecidesThePass) {
    const OrderCase& c = GetParam();
    writeLog("Log2026_10_25.vx.log", c.lines);
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    ASSERT_EQ(run({"--month", "2026-10", "--logs", "logs", "--out", "out", "--tz", "Europe/Berlin",
                   "--settings", (october / "observ.inf").string(), "--count", "registrations",
                   "--observed", "2026-10-25T01:00/2026-10-25T05:00"}),
              0)
        << err.str();
    // The hours observed begin at 01:00 CEST, 23h UT of the day before.
    EXPECT_EQ(written("Kevzor-4_102026.csv"),
              std::string("date,hour,count\n2026-10-24,23,0\n") + c.counts)
        << c.name;
    EXPECT_NE(
        out.str().find("Note:            logs/Log2026_10_25.vx.log: " + std::string(c.note) + "\n"),
        std::string::npos)
        << out.str();
}

// The line so many times in a row, as the program writes a second's text at its highest rate.
std::string times(int n, const std::string& line) {
    std::string lines;
    for (int i = 0; i < n; ++i) {
        lines += line;
    }
    return lines;
}

#define HOURS(h0, h1, h2, h3)                                                                      \
    "2026-10-25,00," #h0 "\n2026-10-25,01," #h1 "\n2026-10-25,02," #h2 "\n2026-10-25,03," #h3 "\n"

INSTANTIATE_TEST_SUITE_P(
    Orders, RepeatedHourTest,
    testing::Values(
        OrderCase{"BothPassesWithTheStepBack",
                  "2:10:00\r\n2:50:00\r\n2:05:00\r\n2:40:00\r\n3:10:00\r\n", HOURS(2, 2, 1, 0),
                  "4 lines lie in the hour repeated by the change back to standard time; by the "
                  "order of the lines, 2 in its first pass (UT+2) and 2 in its second (UT+1), "
                  "after the clock stepped back at line 3"},
        OrderCase{"NoStepBackSeen", "2:10:00\r\n2:50:00\r\n", HOURS(2, 0, 0, 0),
                  "2 lines lie in the hour repeated by the change back to standard time; by the "
                  "order of the lines, all in its first pass (UT+2): the clock is not seen "
                  "stepping back"},
        OrderCase{"OneLine", "2:30:00\r\n", HOURS(1, 0, 0, 0),
                  "1 line lies in the hour repeated by the change back to standard time; by the "
                  "order of the lines, in its first pass (UT+2): the clock is not seen stepping "
                  "back"},
        OrderCase{"ARefusedLineBetweenHidesNothing", "2:50:00\r\ngarbage\r\n2:20:00\r\n",
                  HOURS(1, 1, 0, 0),
                  "2 lines lie in the hour repeated by the change back to standard time; by the "
                  "order of the lines, 1 in its first pass (UT+2) and 1 in its second (UT+1), "
                  "after the clock stepped back at line 3"},
        OrderCase{"AfterTheStepLaterTimesAreTheSecondPassToo", "2:50:00\r\n2:10:00\r\n2:55:00\r\n",
                  HOURS(1, 2, 0, 0),
                  "3 lines lie in the hour repeated by the change back to standard time; by the "
                  "order of the lines, 1 in its first pass (UT+2) and 2 in its second (UT+1), "
                  "after the clock stepped back at line 2"},
        OrderCase{"RepeatedLinesEachCount", times(20, "2:50:00\r\n") + times(20, "2:10:00\r\n"),
                  HOURS(20, 20, 0, 0),
                  "40 lines lie in the hour repeated by the change back to standard time; by the "
                  "order of the lines, 20 in its first pass (UT+2) and 20 in its second (UT+1), "
                  "after the clock stepped back at line 21"},
        OrderCase{"ALineFromAfterTheHourIsNoStepBack", "3:30:00\r\n2:20:00\r\n", HOURS(1, 0, 1, 0),
                  "1 line lies in the hour repeated by the change back to standard time; by the "
                  "order of the lines, in its first pass (UT+2): the clock is not seen stepping "
                  "back"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
