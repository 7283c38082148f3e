// SPDX-License-Identifier: MIT
#include "core/registration_cycle.h"

#include "platform/clock_text.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

using core::UpDownDirection;
using testsupport::at;
using testsupport::FakeClock;
using testsupport::readBytes;

namespace {

// The main window as the cycle sees it: records what it is asked to do.
class FakeWindow final : public core::MainWindowOps {
public:
    explicit FakeWindow(const core::Tally& tally) : tally_(tally) {}

    void redrawChart() override { redrawnWithHits.push_back(tally_.slotHits[0]); }
    void setLastSignalCaption(const std::string& text) override { lastSignal = text; }
    std::string delayText() const override { return delayBox; }
    void setDelayText(const std::string& text) override { delayBox = text; }
    void setSamplingInterval(std::uint32_t ms) override { intervals.push_back(ms); }

    std::vector<std::int32_t> redrawnWithHits; // slot 0's count at each redraw
    std::string lastSignal = "00:00:00";
    std::string delayBox = "0,1";
    std::vector<std::uint32_t> intervals;

private:
    const core::Tally& tally_;
};

platform::LocaleValues commaTwentyFour() {
    platform::LocaleValues v;
    v.twelveHour = false;
    v.decimalSeparator = ",";
    return v;
}

double tod(int h, int m, int s, int ms = 0) {
    return platform::dayFraction(at(2024, 3, 5, h, m, s, ms));
}

std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// A run on a fake clock in a temporary current folder, under a 24-hour comma locale.
class CycleTest : public testing::Test {
protected:
    void start(const platform::LocalTime& t) {
        clock = std::make_unique<FakeClock>(t);
        cycle.startRun();
        cycle.startListening();
    }

    testsupport::ScopedLocale locale{commaTwentyFour()};
    testsupport::TempCurrentDir dir;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<core::Tally> tallyStorage = std::make_unique<core::Tally>();
    core::Tally& tally = *tallyStorage;
    FakeWindow window{tally};
    core::RegistrationCycle cycle{tally, window};
};

TEST_F(CycleTest, StartPutsTheStartTimeIntoSlotZeroOnly) {
    start(at(2024, 3, 5, 21, 34, 56, 250));
    EXPECT_DOUBLE_EQ(tally.startTime, tod(21, 34, 56, 250));
    EXPECT_DOUBLE_EQ(tally.slotTimes[0], tally.startTime);
    EXPECT_EQ(tally.curSlot, 0);
    EXPECT_EQ(tally.delay, 0);
    EXPECT_FALSE(tally.signalOn);
    EXPECT_FALSE(tally.tenMinLatch);
}

TEST_F(CycleTest, WithoutTheSignalATickOnlyRedraws) {
    start(at(2024, 3, 5, 12, 0, 1));
    cycle.process();
    cycle.checkerTimer();
    EXPECT_EQ(window.redrawnWithHits.size(), 1u);
    EXPECT_EQ(tally.slotHits[0], 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Log2024_3_5.vx.log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "202435.vx.log"));
}

TEST_F(CycleTest, ARegistrationRedrawsFirstThenPausesCountsShowsAndLogs) {
    start(at(2024, 3, 5, 12, 0, 1));
    window.delayBox = "0,5";
    cycle.stepDelay(UpDownDirection::None);
    clock->set(at(2024, 3, 5, 12, 0, 2, 700));
    cycle.signalDown();
    cycle.process();
    EXPECT_EQ(window.redrawnWithHits, std::vector<std::int32_t>{0}) << "redrawn before counting";
    EXPECT_EQ(clock->pauses, std::vector<std::uint32_t>{500});
    EXPECT_EQ(tally.slotHits[0], 1);
    EXPECT_DOUBLE_EQ(tally.slotTimes[0], tod(12, 0, 2, 700))
        << "slot time is read before the pause";
    EXPECT_EQ(window.lastSignal, "12:00:03") << "label is read after the pause";
    EXPECT_EQ(readBytes(dir / "Log2024_3_5.vx.log"), "12:00:03\r\n");
}

TEST_F(CycleTest, AHeldSignalRegistersOnEveryTickAndASlotKeepsItsLastStart) {
    start(at(2024, 3, 5, 12, 0, 1));
    cycle.signalDown();
    for (int i = 0; i < 3; ++i) {
        clock->set(at(2024, 3, 5, 12, 0, 5 + i));
        cycle.process();
    }
    cycle.signalUp();
    cycle.process();
    EXPECT_EQ(tally.slotHits[0], 3);
    EXPECT_DOUBLE_EQ(tally.slotTimes[0], tod(12, 0, 7));
    EXPECT_EQ(lines(readBytes(dir / "Log2024_3_5.vx.log")),
              (std::vector<std::string>{"12:00:05", "12:00:06", "12:00:07"}));
}

TEST_F(CycleTest, SamplesAreWrittenOnlyWhileTheSignalIsPresent) {
    start(at(2024, 3, 5, 12, 0, 1));
    cycle.checkerTimer();
    cycle.signalDown();
    cycle.checkerTimer();
    clock->advance(75);
    cycle.checkerTimer();
    cycle.signalUp();
    cycle.checkerTimer();
    EXPECT_EQ(readBytes(dir / "202435.vx.log"), "12:00:01\r\n12:00:01\r\n");
}

// The sampling timer keeps the phase it has from the start: a press or a release leaves its
// interval alone, so the first sample of a hold comes at the timer's next tick.
TEST_F(CycleTest, PressAndReleaseLeaveTheSamplingTimerAlone) {
    start(at(2024, 3, 5, 12, 0, 1));
    cycle.signalDown();
    cycle.process();
    cycle.checkerTimer();
    cycle.signalUp();
    cycle.signalDown();
    EXPECT_TRUE(window.intervals.empty());
}

struct AdvanceCase {
    const char* what;
    platform::LocalTime start;
    std::vector<int> secondsOfTicks; // seconds after the start at which tenMin ticks
    std::vector<std::int32_t> slotsAfter;
};

class SlotAdvanceTest : public CycleTest, public testing::WithParamInterface<AdvanceCase> {};

TEST_P(SlotAdvanceTest, AdvancesOnceInEachTenthMinute) {
    const AdvanceCase& c = GetParam();
    start(c.start);
    std::vector<std::int32_t> slots;
    int elapsed = 0;
    for (const int s : c.secondsOfTicks) {
        clock->advance((s - elapsed) * 1000LL);
        elapsed = s;
        cycle.tenMinTimer();
        slots.push_back(tally.curSlot);
    }
    EXPECT_EQ(slots, c.slotsAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SlotAdvanceTest,
    testing::Values(AdvanceCase{"started in a boundary minute: slot 1 at the first tick",
                                at(2024, 3, 5, 12, 30, 20),
                                {1, 2, 40, 41},
                                {1, 1, 1, 1}},
                    AdvanceCase{"12:34:56 stays in slot 0 until 12:40:00",
                                at(2024, 3, 5, 12, 34, 56),
                                {1, 303, 304, 305, 364, 365, 904, 964},
                                {0, 0, 1, 1, 1, 1, 2, 2}},
                    AdvanceCase{"midnight is a boundary",
                                at(2024, 3, 5, 23, 55, 0),
                                {299, 300, 301, 360},
                                {0, 1, 1, 1}},
                    AdvanceCase{"a boundary minute missed whole is skipped",
                                at(2024, 3, 5, 12, 9, 30),
                                {31, 91, 1831, 1832},
                                {1, 1, 2, 2}},
                    AdvanceCase{"latch opens only in a minute that is not a multiple of ten",
                                at(2024, 3, 5, 12, 9, 59),
                                {1, 30, 59, 61, 601},
                                {1, 1, 1, 1, 2}}));

TEST_F(CycleTest, ARegistrationAfterABoundaryBeforeTheAdvanceCountsInTheOldSlot) {
    start(at(2024, 3, 5, 12, 39, 59));
    cycle.signalDown();
    clock->set(at(2024, 3, 5, 12, 40, 0, 300));
    cycle.process();
    cycle.tenMinTimer();
    cycle.process();
    EXPECT_EQ(tally.slotHits[0], 1);
    EXPECT_EQ(tally.slotHits[1], 1);
    EXPECT_DOUBLE_EQ(tally.slotTimes[0], tod(12, 40, 0, 300));
}

TEST_F(CycleTest, TheAdvanceStopsAtTheLastSlot) {
    start(at(2024, 3, 5, 12, 0, 30));
    tally.curSlot = core::lastSlot - 1;
    cycle.tenMinTimer(); // 12:00
    clock->set(at(2024, 3, 5, 12, 5, 0));
    cycle.tenMinTimer();
    clock->set(at(2024, 3, 5, 12, 10, 0));
    cycle.tenMinTimer();
    EXPECT_EQ(tally.curSlot, core::lastSlot);
    cycle.signalDown();
    cycle.process();
    EXPECT_EQ(tally.slotHits[core::lastSlot], 1);
}

struct DelayCase {
    const char* what;
    const char* boxBefore;
    UpDownDirection direction;
    const char* boxAfter;
    double delay;
    std::uint32_t interval;
};

class DelayControlTest : public CycleTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(DelayControlTest, SetsTheBoxTheDelayAndTheSamplingInterval) {
    const DelayCase& c = GetParam();
    start(at(2024, 3, 5, 12, 0, 1));
    window.delayBox = c.boxBefore;
    cycle.stepDelay(c.direction);
    EXPECT_EQ(window.delayBox, c.boxAfter) << c.what;
    EXPECT_DOUBLE_EQ(tally.delay, c.delay) << c.what;
    EXPECT_EQ(window.intervals, std::vector<std::uint32_t>{c.interval}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, DelayControlTest,
    testing::Values(DelayCase{"first lower press at the limit", "0,1", UpDownDirection::None, "0,1",
                              0.1, 100},
                    DelayCase{"first upper press", "0,1", UpDownDirection::Up, "0,15", 0.15, 150},
                    DelayCase{"lower press", "0,15", UpDownDirection::Down, "0,1", 0.1, 100},
                    DelayCase{"an exact half rounds to even, down", "0,0625", UpDownDirection::None,
                              "0,0625", 0.0625, 62},
                    DelayCase{"an exact half rounds to even, up", "0,1875", UpDownDirection::None,
                              "0,1875", 0.1875, 188},
                    DelayCase{"below half a millisecond stops sampling", "0,0004",
                              UpDownDirection::None, "0,0004", 0.0004, 0},
                    DelayCase{"zero", "0", UpDownDirection::None, "0", 0, 0},
                    DelayCase{"typed by hand", " 2,5 ", UpDownDirection::Up, "2,55", 2.55, 2550},
                    DelayCase{"the largest pause", "4294967,294", UpDownDirection::None,
                              "4294967,294", 4294967.294, 4294967294u}));

struct RefusedCase {
    const char* what;
    const char* box;
    UpDownDirection direction;
    const char* message;
};

class DelayRefusedTest : public CycleTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(DelayRefusedTest, LeavesBoxDelayAndIntervalAsTheyWere) {
    const RefusedCase& c = GetParam();
    start(at(2024, 3, 5, 12, 0, 1));
    tally.delay = 0.3;
    window.delayBox = c.box;
    try {
        cycle.stepDelay(c.direction);
        FAIL() << c.what << ": accepted";
    } catch (const platform::ConversionError& e) {
        EXPECT_STREQ(e.what(), c.message) << c.what;
    }
    EXPECT_EQ(window.delayBox, c.box) << c.what;
    EXPECT_DOUBLE_EQ(tally.delay, 0.3) << c.what;
    EXPECT_TRUE(window.intervals.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, DelayRefusedTest,
    testing::Values(RefusedCase{"point under a comma locale", "0.1", UpDownDirection::Up,
                                "'0.1' is not a valid floating point value"},
                    RefusedCase{"not a number", "abc", UpDownDirection::None,
                                "'abc' is not a valid floating point value"},
                    RefusedCase{"negative typed", "-1", UpDownDirection::None,
                                "'-1' is not a valid delay value"},
                    RefusedCase{"stepped below zero", "0,02", UpDownDirection::Down,
                                "'-0,03' is not a valid delay value"},
                    RefusedCase{"too long for a pause", "4294967,295", UpDownDirection::None,
                                "'4294967,295' is not a valid delay value"},
                    RefusedCase{"huge", "1e308", UpDownDirection::None,
                                "'1e308' is not a valid delay value"}));

TEST_F(CycleTest, AFailedAppendStillCountsAndShowsAndTheNextOneWorks) {
    start(at(2024, 3, 5, 12, 0, 1));
    std::filesystem::create_directory(dir / "Log2024_3_5.vx.log");
    cycle.signalDown();
    EXPECT_THROW(cycle.process(), platform::FileError);
    EXPECT_EQ(tally.slotHits[0], 1);
    EXPECT_EQ(window.lastSignal, "12:00:01");
    std::filesystem::remove(dir / "Log2024_3_5.vx.log");
    cycle.process();
    EXPECT_EQ(tally.slotHits[0], 2);
    EXPECT_EQ(readBytes(dir / "Log2024_3_5.vx.log"), "12:00:01\r\n");
}

TEST_F(CycleTest, ARunThroughMidnightWritesIntoTheNewDatesFiles) {
    start(at(2024, 3, 5, 23, 59, 59, 900));
    cycle.signalDown();
    cycle.process();
    cycle.checkerTimer();
    clock->advance(200);
    cycle.process();
    cycle.checkerTimer();
    EXPECT_EQ(readBytes(dir / "Log2024_3_5.vx.log"), "23:59:59\r\n");
    EXPECT_EQ(readBytes(dir / "Log2024_3_6.vx.log"), "0:00:00\r\n");
    EXPECT_EQ(readBytes(dir / "202435.vx.log"), "23:59:59\r\n");
    EXPECT_EQ(readBytes(dir / "202436.vx.log"), "0:00:00\r\n");
}

} // namespace
