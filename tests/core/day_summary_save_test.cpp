// SPDX-License-Identifier: MIT
// The day summary saved while the run goes on: each save replaces the run's earlier summary in
// the file of the date, so that a save and then File -> Exit leave what the exit alone would.

#include "core/day_summary_save.h"

#include "core/observation_logs.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::at;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

constexpr const char* today = "DayLog2024_3_5.vx.log";
constexpr const char* tomorrow = "DayLog2024_3_6.vx.log";
constexpr const char* before = "21:00:00 7\r\n"; // an earlier run's summary

// Public, so that the table's steps can drive it.
class DaySummarySave : public testing::Test {
public:
    DaySummarySave() {
        tally.startTime = tally.slotTimes[0] = platform::dayFraction(at(2024, 3, 5, 22, 0, 0));
    }
    // A registration in the current slot at the clock's time.
    void count() {
        tally.slotTimes[static_cast<std::size_t>(tally.curSlot)] =
            platform::dayFraction(platform::clock().now());
        ++tally.slotHits[static_cast<std::size_t>(tally.curSlot)];
    }
    // File -> Exit as the main window does it.
    void exit() {
        if (saved.savedToday()) {
            saved.save(tally);
        } else {
            core::writeDayLog(tally);
        }
    }

    testsupport::ScopedLocale locale{testsupport::twentyFourHourClock()};
    testsupport::TempCurrentDir dir;
    testsupport::FakeClock clock{at(2024, 3, 5, 22, 5, 0)};
    core::Tally tally;
    core::SavedDaySummary saved;
};

TEST_F(DaySummarySave, TextIsWhatTheExitAppends) {
    count();
    tally.curSlot = 1;
    core::writeDayLog(tally);
    EXPECT_EQ(core::daySummaryText(tally), readBytes(dir / today));
    EXPECT_EQ(core::daySummaryText(tally), "22:05:00 1\r\n0:00:00 0\r\n");
}

struct Sequence {
    const char* name;
    std::function<void(DaySummarySave&)> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

class SaveThenExit : public DaySummarySave, public testing::WithParamInterface<Sequence> {};

// Whatever the saves before it, the exit leaves the earlier run's summary and one of this run's.
TEST_P(SaveThenExit, LeavesWhatTheExitAloneWould) {
    writeBytes(dir / today, before);
    GetParam().steps(*this);
    exit();
    EXPECT_EQ(readBytes(dir / today), std::string(before) + core::daySummaryText(tally));
}

INSTANTIATE_TEST_SUITE_P(DaySummarySave, SaveThenExit,
                         testing::Values(Sequence{"NoSave", [](DaySummarySave&) {}},
                                         Sequence{"OneSave",
                                                  [](DaySummarySave& run) {
                                                      run.count();
                                                      run.saved.save(run.tally);
                                                      run.count();
                                                  }},
                                         Sequence{"SavesAcrossASlot",
                                                  [](DaySummarySave& run) {
                                                      run.saved.save(run.tally);
                                                      run.count();
                                                      run.saved.save(run.tally);
                                                      run.tally.curSlot = 2;
                                                      run.saved.save(run.tally);
                                                  }},
                                         Sequence{"AShorterSummaryAfterALongerOne",
                                                  [](DaySummarySave& run) {
                                                      run.tally.slotHits[0] = 12345;
                                                      run.saved.save(run.tally);
                                                      run.tally.slotHits[0] = 1;
                                                  }}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DaySummarySave, WithoutAFileCreatesIt) {
    saved.save(tally);
    EXPECT_EQ(readBytes(dir / today), "22:00:00 0\r\n");
    EXPECT_TRUE(saved.savedToday());
}

TEST_F(DaySummarySave, LinesAppendedAfterTheRunsSummaryStay) {
    writeBytes(dir / today, before);
    saved.save(tally);
    core::appendLine("23:00:00 3", today);
    count();
    saved.save(tally);
    EXPECT_EQ(readBytes(dir / today), std::string(before) + "22:05:00 1\r\n23:00:00 3\r\n");
}

TEST_F(DaySummarySave, AFileRewrittenMeanwhileKeepsAllItHoldsAndGetsTheSummaryAfterIt) {
    saved.save(tally);
    writeBytes(dir / today, "other\r\n");
    saved.save(tally);
    EXPECT_EQ(readBytes(dir / today), "other\r\n22:00:00 0\r\n");
    writeBytes(dir / today, "");
    saved.save(tally);
    EXPECT_EQ(readBytes(dir / today), "22:00:00 0\r\n") << "a file cut short";
}

// After midnight the exit appends the whole summary to the new date's file, as without a save;
// the save of the day before stays in its own file.
TEST_F(DaySummarySave, ASaveOfTheDayBeforeLeavesTheExitToTheNewDate) {
    saved.save(tally);
    clock.set(at(2024, 3, 6, 0, 1, 0));
    EXPECT_FALSE(saved.savedToday());
    exit();
    EXPECT_EQ(readBytes(dir / today), "22:00:00 0\r\n");
    EXPECT_EQ(readBytes(dir / tomorrow), "22:00:00 0\r\n");
}

// A folder where the summary should be: the save fails with the file error and nothing of the
// run is taken to stand there.
TEST_F(DaySummarySave, AFailedSaveIsAFileError) {
    std::filesystem::create_directory(dir / today);
    try {
        saved.save(tally);
        ADD_FAILURE() << "the save went through";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + (dir / today).string() + "\". Is a directory");
    }
    EXPECT_FALSE(saved.savedToday());
}

TEST_F(DaySummarySave, SaveAsReplacesTheChosenFileWhole) {
    writeBytes(dir / "chosen.txt", "old content\r\nmore\r\n");
    count();
    core::writeDaySummaryTo(tally, (dir / "chosen.txt").string());
    EXPECT_EQ(readBytes(dir / "chosen.txt"), "22:05:00 1\r\n");
    EXPECT_FALSE(saved.savedToday()) << "no summary of the date was saved";
}

} // namespace
