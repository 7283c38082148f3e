// SPDX-License-Identifier: MIT
// The report's observed hours from the observation journal, and from the registrations on days
// without one.

#include "core/journal_rows.h"
#include "platform/clock_text.h"
#include "platform/observation_files.h"
#include "report_run.h"
#include "support/fake_clock.h"
#include "version/version.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using reporttest::Args;
using reporttest::december;
using reporttest::DecemberRun;
using testsupport::at;
using testsupport::readBytes;

namespace {

namespace fs = std::filesystem;

// Two nights with journals (the first stopped for forty minutes, the second cut by a power
// failure and started again), hand-edited rows among them, and a day from a copy of the program
// that wrote no journal.
class DecemberReport : public DecemberRun {
protected:
    DecemberReport() { fs::copy(december / "logs", dir / "logs"); }
};

TEST_F(DecemberReport, WritesTheMonthlyFileAndTheCsvAsWorkedOutByHand) {
    ASSERT_EQ(runDecember(), 0) << err.str();
    // The file names the program's version, which the worked-out file leaves open.
    std::string expected = readBytes(december / "Kevzor-4_122026rmob.TXT");
    const std::string version = "@VERSION@";
    expected.replace(expected.find(version), version.size(), radiometeor::version);
    EXPECT_EQ(written("Kevzor-4_122026rmob.TXT"), expected);
    EXPECT_EQ(written("Kevzor-4_122026.csv"), readBytes(december / "Kevzor-4_122026.csv"));
}

TEST_F(DecemberReport, ReportsEachRowThatIsNoneWithItsFileAndLine) {
    ASSERT_EQ(runDecember(), 0);
    EXPECT_EQ(err.str(), "logs/Journal2026_12_4.csv:42: \"hello\" is not a journal row (has 1 "
                         "fields, not 5)\n"
                         "logs/Journal2026_12_4.csv:82: \"2026-12-04T19:3\" is not a journal row "
                         "(has 1 fields, not 5)\n");
}

TEST_F(DecemberReport, SumsUpTheJournalsAndWhereEachDaysHoursCameFrom) {
    ASSERT_EQ(runDecember(), 0);
    const std::string text = out.str();
    for (const char* line :
         {"Files read:      4\n", "Echoes:          16\n", "Hours observed:  13\n",
          "Journals read:   3\n", "Rows read:       622\n", "Rows refused:    2\n",
          "No journal:      2026-12-10\n", "Day 2026-12-04:  5 hours observed (journal 5)\n",
          "Day 2026-12-05:  5 hours observed (journal 5)\n",
          "Day 2026-12-10:  3 hours observed (inferred 3)\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
}

TEST_F(DecemberReport, CountsTheRegistrationsOfTheLogsWhenAsked) {
    ASSERT_EQ(runDecember({"--count", "registrations"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    // 21:07:41 and 21:40:12 Moscow time: holds of 23 and 6 registrations.
    EXPECT_NE(csv.find("2026-12-04,18,29\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("2026-12-04,19,"), std::string::npos) << "stopped for forty minutes";
}

TEST_F(DecemberReport, LessCoverageAsksMakesTheHoursOfTheStopAndTheFailureObserved) {
    ASSERT_EQ(runDecember({"--min-coverage", "20"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    EXPECT_NE(csv.find("2026-12-04,19,1\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-12-05,22,0\n"), std::string::npos) << csv;
}

// ---- Months made by the test: nights of Moscow time, UT+3 all year round

using Observed = std::function<bool(int day, int hour)>;

// Writes the journals and the logs of nights as the program would: rows named by the local
// date at the moment of writing, registrations as clock texts.
class Station {
public:
    explicit Station(fs::path folder) : folder_(std::move(folder)) {}
    ~Station() {
        for (const auto& [name, text] : files_) {
            testsupport::writeBytes(folder_ / name, text);
        }
    }

    // Listening from `from` to `to` (Moscow time) with an alive row every 60.8 seconds; no stop
    // row when the night ends in a crash. The rows stop `silence` minutes after `from` for as
    // many minutes as `silenceLength`.
    void listen(const platform::LocalTime& from, const platform::LocalTime& to, bool crash = false,
                double silenceAt = -1, double silenceLength = 0) {
        row(from, core::JournalEvent::start);
        const double end = platform::dateValue(to);
        for (double t = platform::dateValue(from) + alive; t <= end; t += alive) {
            const double minutes = (t - platform::dateValue(from)) * 1440;
            if (minutes < silenceAt || minutes > silenceAt + silenceLength) {
                row(platform::decodeDateValue(t), core::JournalEvent::alive);
            }
        }
        if (!crash) {
            row(to, core::JournalEvent::stop);
        }
    }
    void registration(const platform::LocalTime& at) {
        files_[platform::registrationLogName(at)] +=
            platform::clockText(platform::dayFraction(at)) + "\r\n";
    }
    void echo(const platform::LocalTime& press) {
        registration(press);
        row(press, core::JournalEvent::echo, 1);
    }

private:
    static constexpr double alive = 60.8 / 86'400;

    void row(const platform::LocalTime& local, core::JournalEvent event, int registrations = 0) {
        core::JournalRow r{platform::decodeDateValue(platform::dateValue(local) - 3.0 / 24),
                           platform::clockText(platform::dayFraction(local)), event};
        r.registrations = registrations;
        std::string& text = files_[platform::journalName(local)];
        text += (text.empty() ? "utc,local,event,seconds,registrations\r\n" : "") +
                core::journalRowText(r) + "\r\n";
    }

    fs::path folder_;
    std::map<std::string, std::string> files_;
};

platform::LocalTime plusMinutes(const platform::LocalTime& t, double minutes) {
    return platform::decodeDateValue(platform::dateValue(t) + minutes / 1440);
}

// 27 nights of December 2026 from 21:00 to 3:00 Moscow time, the evening of each in the log and
// the journal of its date, the morning in those of the next: a registration every 23 minutes.
void nights(Station& station, bool journals) {
    for (int day = 1; day <= 27; ++day) {
        const platform::LocalTime evening = at(2026, 12, day, 21, 0, 0, 250);
        if (journals) {
            station.listen(evening, plusMinutes(evening, 360));
        }
        for (double m = 4; m < 360; m += 23) {
            journals ? station.echo(plusMinutes(evening, m))
                     : station.registration(plusMinutes(evening, m));
        }
    }
}

struct MonthCase {
    const char* name;
    std::function<void(Station&)> write;
    Args options;
    int hoursObserved;
    Observed observed; // which hours of December (UT) must be observed, all others "???"
};

void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << c.name;
}

const Observed theNights = [](int day, int hour) { return day <= 27 && hour >= 18; };

class ObservedHoursTest : public DecemberRun, public testing::WithParamInterface<MonthCase> {};

TEST_P(ObservedHoursTest, AreTheHoursListenedToAndNoOthers) {
    const MonthCase& c = GetParam();
    {
        Station station(dir / "logs");
        c.write(station);
    }
    ASSERT_EQ(runDecember(c.options), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("Hours observed:  " + std::to_string(c.hoursObserved) + "\n"),
              std::string::npos)
        << out.str();
    std::set<std::pair<int, int>> observed;
    std::istringstream csv(written("Kevzor-4_122026.csv"));
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line)) {
        observed.insert({std::stoi(line.substr(8, 2)), std::stoi(line.substr(11, 2))});
    }
    for (int day = 1; day <= 31; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            EXPECT_EQ(observed.contains({day, hour}), c.observed(day, hour))
                << c.name << ": " << day << " December, " << hour << "h UT";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Months, ObservedHoursTest,
    testing::Values(
        MonthCase{"TwentySevenNightsWithJournals",
                  [](Station& s) { nights(s, true); },
                  {},
                  162,
                  theNights},
        MonthCase{"TheSameNightsWithoutJournals",
                  [](Station& s) { nights(s, false); },
                  {},
                  162,
                  theNights},
        MonthCase{"RegistrationsMoreThanTheGapApartAreTwoStretches",
                  [](Station& s) {
                      s.registration(at(2026, 12, 10, 21, 5, 0));
                      s.registration(at(2026, 12, 10, 23, 30, 0));
                  },
                  {},
                  2,
                  [](int day, int hour) { return day == 10 && (hour == 18 || hour == 20); }},
        MonthCase{"ALongerGapJoinsThem",
                  [](Station& s) {
                      s.registration(at(2026, 12, 10, 21, 5, 0));
                      s.registration(at(2026, 12, 10, 23, 30, 0));
                  },
                  {"--max-gap", "150"},
                  3,
                  [](int day, int hour) { return day == 10 && hour >= 18 && hour <= 20; }},
        MonthCase{
            "AnHourListenedToForLessThanHalfIsNotObserved",
            [](Station& s) { s.listen(at(2026, 12, 4, 21, 40, 0), at(2026, 12, 4, 23, 10, 0)); },
            {},
            1,
            [](int day, int hour) { return day == 4 && hour == 19; }},
        MonthCase{
            "LessCoverageAskedTakesItIn",
            [](Station& s) { s.listen(at(2026, 12, 4, 21, 40, 0), at(2026, 12, 4, 23, 10, 0)); },
            {"--min-coverage", "10"},
            3,
            [](int day, int hour) { return day == 4 && hour >= 18 && hour <= 20; }},
        MonthCase{"ADayWithAJournalIgnoresRegistrationsOutsideItsListening",
                  [](Station& s) {
                      s.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 4, 22, 0, 0));
                      s.registration(at(2026, 12, 4, 23, 30, 0));
                  },
                  {},
                  1,
                  [](int day, int hour) { return day == 4 && hour == 18; }},
        MonthCase{"ACrashEndsTheListeningAtTheLastAlive",
                  [](Station& s) {
                      s.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 4, 22, 10, 0), true);
                  },
                  {},
                  1,
                  [](int day, int hour) { return day == 4 && hour == 18; }},
        MonthCase{"TheComputerAsleepIsNotListening",
                  [](Station& s) {
                      s.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 5, 0, 0, 0), false, 45, 85);
                  },
                  {},
                  2,
                  [](int day, int hour) { return day == 4 && (hour == 18 || hour == 20); }},
        MonthCase{
            "AListeningGivenAddsItsHours",
            [](Station& s) { s.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 4, 22, 0, 0)); },
            {"--observed", "2026-12-04T22:00/2026-12-04T23:00"},
            2,
            [](int day, int hour) { return day == 4 && (hour == 18 || hour == 19); }}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Rows that are not what the program writes

struct BadRow {
    const char* name;
    const char* line;
    bool refused;
};

void PrintTo(const BadRow& b, std::ostream* os) {
    *os << b.name;
}

class JournalBadRowTest : public DecemberRun, public testing::WithParamInterface<BadRow> {};

// An hour listened to with one echo, the row put in among its rows: refused rows are reported
// with their file and line and skipped; rows of a good form elsewhere in time add no hour and
// no count.
TEST_P(JournalBadRowTest, AddsNoHourAndNoCount) {
    const BadRow& c = GetParam();
    {
        Station station(dir / "logs");
        station.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 4, 22, 0, 0));
        station.echo(at(2026, 12, 4, 21, 30, 0));
    }
    const fs::path journal = dir / "logs" / "Journal2026_12_4.csv";
    std::string text = readBytes(journal);
    std::size_t at = 0;
    for (int line = 0; line < 30; ++line) {
        at = text.find("\r\n", at) + 2;
    }
    text.insert(at, std::string(c.line) + "\r\n");
    testsupport::writeBytes(journal, text);

    ASSERT_EQ(runDecember(), 0) << err.str();
    EXPECT_EQ(written("Kevzor-4_122026.csv"), "date,hour,count\n2026-12-04,18,1\n") << c.name;
    const std::string refusal =
        "logs/Journal2026_12_4.csv:31: \"" + std::string(c.line) + "\" is not a journal row (";
    EXPECT_EQ(err.str().starts_with(refusal), c.refused) << c.name << ": " << err.str();
    EXPECT_NE(out.str().find(std::string("Rows refused:    ") + (c.refused ? "1" : "0")),
              std::string::npos)
        << c.name;
}

// Rows that stand several times in a row are each read: an echo's row three times is three
// echoes, and each refused row is reported in turn.
TEST_F(DecemberRun, RepeatedRowsAreEachRead) {
    {
        Station station(dir / "logs");
        station.listen(at(2026, 12, 4, 21, 0, 0), at(2026, 12, 4, 22, 0, 0));
        station.echo(at(2026, 12, 4, 21, 30, 0));
    }
    const fs::path journal = dir / "logs" / "Journal2026_12_4.csv";
    std::string text = readBytes(journal);
    const std::size_t echo = text.rfind("\r\n", text.find(",echo,")) + 2;
    const std::string echoRow = text.substr(echo, text.find("\r\n", echo) + 2 - echo);
    text.insert(echo, echoRow + echoRow);
    std::size_t at = 0;
    for (int line = 0; line < 30; ++line) {
        at = text.find("\r\n", at) + 2;
    }
    for (int i = 0; i < 12; ++i) {
        text.insert(at, "hello\r\n");
    }
    testsupport::writeBytes(journal, text);

    ASSERT_EQ(runDecember(), 0) << err.str();
    EXPECT_EQ(written("Kevzor-4_122026.csv"), "date,hour,count\n2026-12-04,18,3\n");
    std::string refusals;
    for (int line = 31; line <= 40; ++line) {
        refusals += "logs/Journal2026_12_4.csv:" + std::to_string(line) +
                    ": \"hello\" is not a journal row (has 1 fields, not 5)\n";
    }
    EXPECT_EQ(err.str(), refusals + "... and 2 more journal rows refused (not shown)\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JournalBadRowTest,
    testing::Values(
        BadRow{"Garbage", "hello", true},
        BadRow{"CutShort", "2026-12-04T18:40:00.000Z,21:40:00,al", true},
        BadRow{"AFieldTooMany", "2026-12-04T18:40:00.000Z,21:40:00,alive,,,", true},
        BadRow{"NoSuchDate", "2026-02-30T18:40:00.000Z,21:40:00,alive,,", true},
        BadRow{"LocalTimeInPlaceOfUt", "21:40:00,21:40:00,alive,,", true},
        BadRow{"UnknownEvent", "2026-12-04T18:40:00.000Z,21:40:00,listen,,", true},
        BadRow{"AStartWithAnEchosFields", "2026-12-04T18:40:00.000Z,21:40:00,start,1.000,5", true},
        BadRow{"AnEchoWithoutItsFields", "2026-12-04T18:40:00.000Z,21:40:00,echo,,", true},
        BadRow{"AHeaderInTheMiddleIsNoRow", "utc,local,event,seconds,registrations", false},
        BadRow{"AnAliveAtNoonBeginsNoHour", "2026-12-04T12:00:00.000Z,15:00:00,alive,,", false},
        BadRow{"AStartLongBeforeBeginsNoHour", "2026-12-04T06:00:00.000Z,9:00:00,start,,", false},
        BadRow{"AStopLongAfterEndsNothingLater", "2026-12-04T23:00:00.000Z,2:00:00,stop,,", false},
        BadRow{"AnEchoAtNoonIsNotCounted", "2026-12-04T12:00:00.000Z,15:00:00,echo,0.500,9",
               false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
