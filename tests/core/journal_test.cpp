// SPDX-License-Identifier: MIT
#include "core/journal.h"
#include "core/journal_rows.h"
#include "core/registration_cycle.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "quiet_window.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using core::JournalEvent;
using core::JournalRow;
using testsupport::at;
using testsupport::FakeClock;
using testsupport::readBytes;

namespace {

namespace fs = std::filesystem;

// ---- The rows

struct RowCase {
    const char* what;
    JournalRow row;
    const char* text;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.what;
}

class JournalRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(JournalRowTest, IsWrittenAsCsvAndReadBack) {
    const RowCase& c = GetParam();
    EXPECT_EQ(core::journalRowText(c.row), c.text) << c.what;
    const core::JournalLine back = core::readJournalLine(c.text);
    ASSERT_TRUE(back.row) << c.what << ": " << back.fault;
    EXPECT_EQ(core::journalRowText(*back.row), c.text) << c.what;
    EXPECT_EQ(back.row->local, c.row.local) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JournalRowTest,
    testing::Values(RowCase{"start",
                            {at(2026, 12, 21, 18, 0, 3, 120), "21:00:03", JournalEvent::start},
                            "2026-12-21T18:00:03.120Z,21:00:03,start,,"},
                    RowCase{"stop",
                            {at(2027, 1, 1, 0, 0), "3:00:00", JournalEvent::stop},
                            "2027-01-01T00:00:00.000Z,3:00:00,stop,,"},
                    RowCase{"alive on a 12-hour locale",
                            {at(2026, 12, 21, 18, 1, 3, 9), "9:01:03 pm", JournalEvent::alive},
                            "2026-12-21T18:01:03.009Z,9:01:03 pm,alive,,"},
                    RowCase{
                        "echo",
                        {at(2026, 12, 21, 18, 7, 41, 5), "21:07:41", JournalEvent::echo, 1250, 22},
                        "2026-12-21T18:07:41.005Z,21:07:41,echo,1.250,22"},
                    RowCase{"echo too short for a registration",
                            {at(2026, 12, 21, 18, 7, 41, 5), "21:07:41", JournalEvent::echo, 40, 0},
                            "2026-12-21T18:07:41.005Z,21:07:41,echo,0.040,0"},
                    RowCase{"a file of the kept sound begun",
                            {at(2026, 12, 21, 19, 0, 0, 37), "22:00:00", JournalEvent::sound},
                            "2026-12-21T19:00:00.037Z,22:00:00,sound,,"},
                    RowCase{"a local text with a comma and a quote is quoted",
                            {at(2026, 12, 21, 18, 0), "9,00\"00", JournalEvent::start},
                            "2026-12-21T18:00:00.000Z,\"9,00\"\"00\",start,,"}),
    [](const auto& test) { return std::to_string(test.index); });

struct BadLine {
    const char* line;
    const char* fault;
};

class JournalBadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(JournalBadLineTest, IsNoRowAndSaysWhy) {
    const BadLine& c = GetParam();
    const core::JournalLine read = core::readJournalLine(c.line);
    EXPECT_FALSE(read.row) << c.line;
    EXPECT_FALSE(read.header) << c.line;
    EXPECT_EQ(read.fault, c.fault) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JournalBadLineTest,
    testing::Values(BadLine{"", "has 1 fields, not 5"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,sta", "has 3 fields, not 5"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,start,,,", "has 6 fields, not 5"},
                    BadLine{"2026-12-21T18:00:03.120Z,\"21:00:03,start,,",
                            "has a quote left open or inside a field"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:\"00,start,,",
                            "has a quote left open or inside a field"},
                    BadLine{"2026-12-21 18:00:03.120Z,21:00:03,start,,",
                            "has no UT time such as 2026-12-21T18:00:03.120Z"},
                    BadLine{"2026-12-21T18:00:03Z,21:00:03,start,,",
                            "has no UT time such as 2026-12-21T18:00:03.120Z"},
                    BadLine{"2026-02-29T18:00:03.120Z,21:00:03,start,,",
                            "has no UT time such as 2026-12-21T18:00:03.120Z"},
                    BadLine{"2026-12-21T24:00:03.120Z,21:00:03,start,,",
                            "has no UT time such as 2026-12-21T18:00:03.120Z"},
                    BadLine{"2026-12-21T18:00:03.1x0Z,21:00:03,start,,",
                            "has no UT time such as 2026-12-21T18:00:03.120Z"},
                    BadLine{"2026-12-21T18:00:03.120Z,,start,,", "has no local time"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,Start,,",
                            "has no event start, stop, alive, echo or sound"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,start,1.000,",
                            "has seconds or registrations, which only an echo has"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,echo,,",
                            "has no seconds such as 1.250 and registrations such as 22"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,echo,1.25,3",
                            "has no seconds such as 1.250 and registrations such as 22"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,echo,-1.250,3",
                            "has no seconds such as 1.250 and registrations such as 22"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,echo,1.250,-3",
                            "has no seconds such as 1.250 and registrations such as 22"},
                    BadLine{"2026-12-21T18:00:03.120Z,21:00:03,echo,1.250,99999999999",
                            "has no seconds such as 1.250 and registrations such as 22"}));

TEST(JournalLineTest, TheHeaderIsNoRowAndNoFault) {
    const core::JournalLine read = core::readJournalLine("utc,local,event,seconds,registrations");
    EXPECT_TRUE(read.header);
    EXPECT_FALSE(read.row);
    EXPECT_EQ(read.fault, "");
}

TEST(JournalLineTest, UtMillisecondsCountFrom1970) {
    EXPECT_EQ(core::utcMilliseconds(at(1970, 1, 1, 0, 0)), 0);
    EXPECT_EQ(core::utcMilliseconds(at(2026, 12, 21, 18, 0, 3, 120)), 1'797'876'003'120);
}

// A whole journal read back for the calibration: its rows in order, the sound row among them,
// and each line that is no row named by file and line.
TEST(JournalFileTest, RowsInOrderAndBadLinesNamedByFileAndLine) {
    const testsupport::TempDir dir;
    const auto path = (dir / "Journal2026_12_21.csv").string();
    testsupport::writeBytes(path, "utc,local,event,seconds,registrations\r\n"
                                  "2026-12-21T18:00:00.000Z,21:00:00,start,,\r\n"
                                  "2026-12-21T18:00:00.250Z,21:00:00,sound,,\n"
                                  "2026-12-21T18:00:0\r\n"
                                  "2026-12-21T18:07:41.005Z,21:07:41,echo,1.250,22");
    const core::JournalRead read = core::readJournalFile(path);
    ASSERT_EQ(read.rows.size(), 3U);
    EXPECT_EQ(read.rows[1].event, JournalEvent::sound);
    EXPECT_EQ(read.rows[2].holdMilliseconds, 1250);
    ASSERT_EQ(read.faults.size(), 1U);
    EXPECT_EQ(read.faults[0], path + ":4: \"2026-12-21T18:00:0\" is not a journal row (has 1 "
                                     "fields, not 5)");
    EXPECT_TRUE(core::readJournalFile((dir / "none.csv").string()).rows.empty());
}

// ---- What the program writes: Moscow time, UT+3, on a 24-hour locale

class JournalRunTest : public testing::Test {
protected:
    JournalRunTest() {
        clock.setUtcOffset(180);
        cycle.startRun();
    }

    // Timer1 ticks for the given milliseconds, one every 55 ms.
    void holdFor(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 55) {
            clock.advance(55);
            cycle.process();
        }
    }
    std::string journal(const char* date = "2026_12_21") const {
        return readBytes(dir / ("Journal" + std::string(date) + ".csv"));
    }

    testsupport::ScopedLocale locale{testsupport::twentyFourHourClock()};
    testsupport::TempCurrentDir dir;
    FakeClock clock{at(2026, 12, 21, 21, 0, 3, 120)};
    std::unique_ptr<core::Tally> tally = std::make_unique<core::Tally>();
    coretest::QuietWindow window;
    core::RegistrationCycle cycle{*tally, window};
};

TEST_F(JournalRunTest, PressesStopDuringAHoldStartAndExit) {
    cycle.startListening();
    clock.set(at(2026, 12, 21, 21, 7, 41, 5));
    cycle.signalDown();
    holdFor(1250);
    cycle.signalUp();
    clock.set(at(2026, 12, 21, 21, 30, 0));
    cycle.signalDown();
    holdFor(110);
    cycle.stopListening(); // "Стоп" during the hold
    EXPECT_FALSE(tally->signalOn);
    clock.advance(500);
    cycle.signalDown(); // a press while stopped
    holdFor(550);
    cycle.signalUp();
    clock.set(at(2026, 12, 21, 21, 45, 0));
    cycle.startListening();
    clock.set(at(2026, 12, 21, 21, 50, 0));
    cycle.signalDown();
    holdFor(100);
    cycle.stopListening(); // the end of the program while held
    EXPECT_EQ(journal(), "utc,local,event,seconds,registrations\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,start,,\r\n"
                         "2026-12-21T18:07:41.005Z,21:07:41,echo,1.265,23\r\n"
                         "2026-12-21T18:30:00.000Z,21:30:00,echo,0.110,2\r\n"
                         "2026-12-21T18:30:00.110Z,21:30:00,stop,,\r\n"
                         "2026-12-21T18:45:00.000Z,21:45:00,start,,\r\n"
                         "2026-12-21T18:50:00.000Z,21:50:00,echo,0.110,2\r\n"
                         "2026-12-21T18:50:00.110Z,21:50:00,stop,,\r\n");
    EXPECT_EQ(tally->slotHits[0], 23 + 2 + 2) << "the press while stopped registered nothing";
}

TEST_F(JournalRunTest, StartAndStopTwiceWriteOneRowEach) {
    cycle.startListening();
    cycle.startListening();
    EXPECT_TRUE(cycle.listening());
    cycle.stopListening();
    cycle.stopListening();
    EXPECT_FALSE(cycle.listening());
    EXPECT_EQ(journal(), "utc,local,event,seconds,registrations\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,start,,\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,stop,,\r\n");
}

TEST_F(JournalRunTest, PressesBeforeTheStartRegisterNothing) {
    cycle.signalDown();
    holdFor(200);
    EXPECT_EQ(tally->slotHits[0], 0);
    EXPECT_FALSE(fs::exists(dir / "Log2026_12_21.vx.log"));
}

TEST_F(JournalRunTest, ASecondPressGoesOnWithTheHold) {
    cycle.startListening();
    cycle.signalDown();
    holdFor(110);
    cycle.signalDown(); // the second press of a double click
    holdFor(110);
    cycle.signalUp();
    cycle.signalUp(); // a release with nothing held
    EXPECT_EQ(journal(), "utc,local,event,seconds,registrations\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,start,,\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,echo,0.220,4\r\n");
}

// tenMin every 997 ms: an alive row as soon as a minute has passed since the last, none while
// stopped, and the slots go on either way.
TEST_F(JournalRunTest, AliveOnceAMinuteWhileListening) {
    cycle.startListening();
    const auto tenMinFor = [&](int seconds) {
        for (int t = 0; t < seconds * 1000; t += 997) {
            clock.advance(997);
            cycle.tenMinTimer();
        }
    };
    tenMinFor(5 * 60);
    cycle.stopListening();
    tenMinFor(10 * 60);
    EXPECT_EQ(tally->curSlot, 2) << "the slot clock goes on while stopped";
    const std::string text = journal();
    std::vector<std::int64_t> alive;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) {
        const std::size_t next = text.find("\r\n", at + 2);
        if (next == std::string::npos) {
            break;
        }
        const core::JournalLine line = core::readJournalLine(text.substr(at + 2, next - at - 2));
        ASSERT_TRUE(line.row) << line.fault;
        if (line.row->event == JournalEvent::alive) {
            alive.push_back(core::utcMilliseconds(line.row->utc));
        }
        at = next;
    }
    ASSERT_EQ(alive.size(), 4u) << text;
    std::int64_t previous = core::utcMilliseconds(at(2026, 12, 21, 18, 0, 3, 120));
    for (const std::int64_t t : alive) {
        EXPECT_GE(t - previous, 60'000);
        EXPECT_LT(t - previous, 60'997);
        previous = t;
    }
}

TEST_F(JournalRunTest, RowsAfterMidnightGoIntoTheNewDatesJournalWithItsHeader) {
    clock.set(at(2026, 12, 21, 23, 59, 59, 900));
    cycle.startListening();
    cycle.signalDown();
    holdFor(220);
    cycle.signalUp();
    EXPECT_EQ(journal(), "utc,local,event,seconds,registrations\r\n"
                         "2026-12-21T20:59:59.900Z,23:59:59,start,,\r\n");
    EXPECT_EQ(journal("2026_12_22"), "utc,local,event,seconds,registrations\r\n"
                                     "2026-12-21T20:59:59.900Z,23:59:59,echo,0.220,4\r\n");
}

TEST_F(JournalRunTest, AnEmptyJournalGetsItsHeader) {
    testsupport::writeBytes(dir / "Journal2026_12_21.csv", "");
    cycle.startListening();
    EXPECT_EQ(journal(), "utc,local,event,seconds,registrations\r\n"
                         "2026-12-21T18:00:03.120Z,21:00:03,start,,\r\n");
}

// Two instances started together in one folder on a new date: one header, then both rows.
// Each goes through the same run of new dates, so that on most of them the two meet at the
// file's creation.
TEST(JournalInstancesTest, TwoStartingOnANewDateWriteOneHeader) {
    constexpr int dates = 1000;
    const testsupport::TempCurrentDir dir;
    const auto date = [](int i) { return at(2027 + i, 1, 1, 0, 0); };
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const auto instance = [&](const char* local) {
        return [&, local](testsupport::ChildProcess&) {
            ::close(start[1]);
            char go = 0;
            ASSERT_EQ(::read(start[0], &go, 1), 0) << "the start is the pipe's end";
            for (int i = 0; i < dates; ++i) {
                core::appendJournalRow({date(i), local, JournalEvent::start}, date(i));
            }
        };
    };
    testsupport::ChildProcess first(instance("1:00:00"));
    testsupport::ChildProcess second(instance("2:00:00"));
    ::close(start[0]);
    ::close(start[1]);
    ASSERT_EQ(first.wait(), 0) << "the child's failures are printed above";
    ASSERT_EQ(second.wait(), 0) << "the child's failures are printed above";
    for (int i = 0; i < dates; ++i) {
        const std::string row = core::utcText(date(i)) + ",";
        const std::string one = row + "1:00:00,start,,\r\n";
        const std::string two = row + "2:00:00,start,,\r\n";
        const std::string header = "utc,local,event,seconds,registrations\r\n";
        const std::string journal =
            readBytes(dir / ("Journal" + std::to_string(2027 + i) + "_1_1.csv"));
        ASSERT_TRUE(journal == header + one + two || journal == header + two + one)
            << "the journal of " << 2027 + i << ":\n"
            << journal;
    }
}

// A journal that cannot be written costs its rows and nothing else.
TEST_F(JournalRunTest, AFailingJournalNeverStopsTheCounting) {
    fs::create_directory(dir / "Journal2026_12_21.csv");
    EXPECT_THROW(cycle.startListening(), platform::FileError);
    EXPECT_TRUE(cycle.listening());
    cycle.signalDown();
    holdFor(110);
    EXPECT_THROW(cycle.signalUp(), platform::FileError);
    EXPECT_FALSE(tally->signalOn);
    cycle.signalDown();
    holdFor(110);
    EXPECT_THROW(cycle.stopListening(), platform::FileError);
    EXPECT_FALSE(cycle.listening());
    EXPECT_FALSE(tally->signalOn);
    EXPECT_EQ(tally->slotHits[0], 4);
    EXPECT_THROW(cycle.startListening(), platform::FileError);
    clock.advance(60'000);
    EXPECT_THROW(cycle.tenMinTimer(), platform::FileError);
    EXPECT_NO_THROW(cycle.tenMinTimer()) << "the next try comes a minute later";
}

} // namespace
