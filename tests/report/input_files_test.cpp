// SPDX-License-Identifier: MIT
// What the report reads: only regular files, never waiting on one; refused lines summed up and
// shown as a terminal can show them.

#include "platform/shown_text.h"
#include "report/reading/refusals.h"
#include "report_run.h"
#include "support/child_process.h"
#include "support/fake_clock.h"
#include "support/fault_causes.h"
#include "support/special_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

using reporttest::october;
using reporttest::ReportRun;
using testsupport::at;

namespace {

namespace fs = std::filesystem;

const reporttest::Args octoberRun{
    "--month", "2026-10", "--logs",        "logs",       "--out",
    "out",     "--tz",    "Europe/Berlin", "--settings", (october / "observ.inf").string()};

struct SpecialCase {
    testsupport::SpecialFile kind;
    const char* file; // in logs/
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << testsupport::nameOf(c.kind) << " as " << c.file;
}

class SpecialFileTest : public ReportRun, public testing::WithParamInterface<SpecialCase> {};

// Each made for real beside a good log; the report stops before it writes anything, and does
// not wait (a named pipe without a writer would hold it for good).
TEST_P(SpecialFileTest, IsRefusedWithItsPathAndWhatItIs) {
    const SpecialCase& c = GetParam();
    writeLog("Log2026_10_6.vx.log", "21:05:07\r\n");
    testsupport::makeSpecialFile(c.kind, dir / "logs" / c.file);
    const char* reason = testsupport::refusalOf(c.kind);
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    EXPECT_EQ(run(octoberRun), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: cannot read \"logs/" + std::string(c.file) + "\": " +
                             (reason != nullptr ? reason : "a symbolic link to nothing") + "\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(outputNames().empty());
}

std::vector<SpecialCase> specialCases() {
    std::vector<SpecialCase> cases;
    for (const char* file : {"Log2026_10_5.vx.log", "Journal2026_10_5.csv"}) {
        for (const testsupport::SpecialFile kind : testsupport::allSpecialFiles) {
            cases.push_back({kind, file});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFileTest, testing::ValuesIn(specialCases()),
                         [](const auto& test) {
                             return testsupport::nameOf(test.param.kind) +
                                    (test.param.file[0] == 'L' ? "AsALog" : "AsAJournal");
                         });

// As an ordinary user, whom the file's mode stops (root reads it all the same).
TEST_F(ReportRun, ALogThatCannotBeReadIsAnErrorWithTheSystemsReason) {
    writeLog("Log2026_10_5.vx.log", "21:05:07\r\n");
    // The other user reads the settings from a copy of its own: the checkout may be private.
    fs::copy_file(october / "observ.inf", dir / "observ.inf");
    // Root reads anything: the report runs as another user, for whom the mode holds.
    for (const fs::path& p : {dir / "logs" / "Log2026_10_5.vx.log", dir / "logs", dir / "out",
                              dir / "observ.inf", dir.path()}) {
        if (::geteuid() == 0) {
            testsupport::giveToOtherUser(p);
        }
    }
    fs::permissions(dir / "logs" / "Log2026_10_5.vx.log", fs::perms::none);
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    testsupport::ChildProcess child([&](testsupport::ChildProcess&) {
        std::optional<testsupport::AsOtherUser> user;
        if (::geteuid() == 0) {
            user.emplace();
        }
        reporttest::Args ownSettings = octoberRun;
        ownSettings.back() = "observ.inf"; // the value of --settings
        EXPECT_EQ(run(ownSettings), 1);
        EXPECT_EQ(err.str(), "radiometeor-report: cannot read \"logs/Log2026_10_5.vx.log\": "
                             "Permission denied\n");
    });
    EXPECT_EQ(child.wait(), 0);
}

// The first ten refused lines word for word, control bytes and what is no UTF-8 escaped, long
// lines cut; the rest counted.
TEST_F(ReportRun, RefusedLinesAreSummedUp) {
    std::string lines = "\x1b[2J\r\na\"b\\c\r\n\xff\xfe\r\n\xc2\x85\r\nпривет\r\n";
    lines += std::string("\0x\r\n", 4) + std::string(200, 'y') + "\r\n" + std::string(5000, 'z') +
             "\r\n21:05:07\r\n";
    for (int i = 0; i < 6; ++i) {
        lines += "garbage\r\n";
    }
    writeLog("Log2026_10_5.vx.log", lines);
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    ASSERT_EQ(run(octoberRun), 0) << err.str();
    const std::string where = "logs/Log2026_10_5.vx.log:";
    EXPECT_EQ(err.str(), where + "1: \"\\x1b[2J\" is not a clock text\n" + where +
                             "2: \"a\\\"b\\\\c\" is not a clock text\n" + where +
                             "3: \"\\xff\\xfe\" is not a clock text\n" + where +
                             "4: \"\\xc2\\x85\" is not a clock text\n" + where +
                             "5: \"привет\" is not a clock text\n" + where +
                             "6: \"\\x00x\" is not a clock text\n" + where + "7: \"" +
                             std::string(80, 'y') + "\"... (200 bytes) is not a clock text\n" +
                             where + "8: \"" + std::string(80, 'z') +
                             "\"... (5000 bytes) is not a clock text\n" + where +
                             "10: \"garbage\" is not a clock text\n" + where +
                             "11: \"garbage\" is not a clock text\n"
                             "... and 4 more lines refused (not shown)\n");
    EXPECT_NE(out.str().find("Lines read:      15\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Lines counted:   1\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Lines refused:   14\n"), std::string::npos) << out.str();
}

TEST_F(ReportRun, AByte26FirstOnALineEndsTheLogAndTheSummarySaysSo) {
    writeLog("Log2026_10_5.vx.log", "21:05:07\r\n\x1a"
                                    "21:06:00\r\n21:07:00\r\n");
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    ASSERT_EQ(run(octoberRun), 0) << err.str();
    EXPECT_NE(out.str().find("Lines read:      1\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Note:            logs/Log2026_10_5.vx.log: the text ends at line 2 "
                             "with a byte 26 (end of text); the lines after it are not read\n"),
              std::string::npos)
        << out.str();
}

struct QuoteCase {
    std::string text;
    std::size_t length;
    std::string quoted;
};

class QuotedTextTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedTextTest, ShowsWhatATerminalCanShow) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(platform::quotedText(c.text, c.length), c.quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedTextTest,
    testing::Values(QuoteCase{"21:5:07", 7, "\"21:5:07\""}, QuoteCase{"", 0, "\"\""},
                    QuoteCase{"\t\r\x7f", 3, "\"\\x09\\x0d\\x7f\""},
                    QuoteCase{"Кевзор", 12, "\"Кевзор\""},
                    // A sequence cut short, an overlong one, a surrogate, past U+10FFFF.
                    QuoteCase{"\xd0", 1, "\"\\xd0\""}, QuoteCase{"\xc0\xaf", 2, "\"\\xc0\\xaf\""},
                    QuoteCase{"\xed\xa0\x80", 3, "\"\\xed\\xa0\\x80\""},
                    QuoteCase{"\xf4\x90\x80\x80", 4, "\"\\xf4\\x90\\x80\\x80\""},
                    QuoteCase{"\xc2\xa0\xe2\x82\xac", 5, "\"\xc2\xa0\xe2\x82\xac\""},
                    // Cut at 80 bytes, not inside a character.
                    QuoteCase{std::string(79, 'a') + "Ж", 81,
                              "\"" + std::string(79, 'a') + "\"... (81 bytes)"},
                    QuoteCase{"abc", 4096, "\"abc\"... (4096 bytes)"}));

TEST(Refusals, CountsAllAndKeepsTheFirstTen) {
    report::Refusals refusals;
    for (std::size_t line = 1; line <= 12; ++line) {
        refusals.add("j.csv", line, "x", 1, "is no row");
    }
    EXPECT_EQ(refusals.count(), 12u);
    const std::string text = refusals.messages("journal rows");
    EXPECT_TRUE(text.starts_with("j.csv:1: \"x\" is no row\n")) << text;
    EXPECT_TRUE(text.ends_with("j.csv:10: \"x\" is no row\n"
                               "... and 2 more journal rows refused (not shown)\n"))
        << text;
}

} // namespace
