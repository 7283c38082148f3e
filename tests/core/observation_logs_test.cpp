// SPDX-License-Identifier: MIT
#include "core/observation_logs.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using testsupport::at;
using testsupport::readBytes;

namespace {

class DayLogTest : public testing::Test {
protected:
    static double tod(int h, int m, int s) {
        return platform::dayFraction(at(2024, 3, 5, h, m, s));
    }

    testsupport::ScopedLocale locale{testsupport::twentyFourHourClock()};
    testsupport::TempCurrentDir dir;
    testsupport::FakeClock clock{at(2024, 3, 5, 22, 0, 0)};
    core::Tally tally;
};

TEST_F(DayLogTest, WritesOneLinePerSlotByteForByte) {
    tally.startTime = tod(21, 34, 56);
    tally.slotTimes[0] = tod(21, 37, 2);
    tally.slotHits[0] = 2;
    tally.slotTimes[2] = tod(21, 58, 41);
    tally.slotHits[2] = 5;
    tally.curSlot = 2;
    core::writeDayLog(tally);
    EXPECT_EQ(readBytes(dir / "DayLog2024_3_5.vx.log"),
              "21:37:02 2\r\n0:00:00 0\r\n21:58:41 5\r\n");
}

TEST_F(DayLogTest, ASecondSummaryFollowsTheFirstAndGoesToTheDateOfTheExit) {
    tally.slotTimes[0] = tod(21, 34, 56);
    core::writeDayLog(tally);
    clock.set(at(2024, 3, 6, 0, 30, 0));
    core::writeDayLog(tally);
    core::writeDayLog(tally);
    EXPECT_EQ(readBytes(dir / "DayLog2024_3_5.vx.log"), "21:34:56 0\r\n");
    EXPECT_EQ(readBytes(dir / "DayLog2024_3_6.vx.log"), "21:34:56 0\r\n21:34:56 0\r\n");
}

// An exit a moment before midnight: the clock passes it while the summary is being written.
TEST_F(DayLogTest, ASummaryBegunBeforeMidnightGoesWholeIntoTheFileOfThatDate) {
    clock.set(at(2024, 3, 5, 23, 59, 59, 900));
    clock.stepOnEveryReading(40);
    tally.slotTimes[0] = tod(21, 34, 56);
    tally.curSlot = 5;
    core::writeDayLog(tally);
    EXPECT_EQ(readBytes(dir / "DayLog2024_3_5.vx.log"),
              "21:34:56 0\r\n0:00:00 0\r\n0:00:00 0\r\n0:00:00 0\r\n0:00:00 0\r\n0:00:00 0\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "DayLog2024_3_6.vx.log"));
}

TEST_F(DayLogTest, AFailureEndsTheSummaryAtThatLine) {
    std::filesystem::create_directory(dir / "DayLog2024_3_5.vx.log");
    tally.curSlot = 3;
    EXPECT_THROW(core::writeDayLog(tally), platform::FileError);
}

TEST(AppendLineTest, AddsCrLfAndNothingElse) {
    testsupport::TempCurrentDir dir;
    core::appendLine("9:05:07", "x.log");
    core::appendLine("", "x.log");
    EXPECT_EQ(readBytes(dir / "x.log"), "9:05:07\r\n\r\n");
}

} // namespace
