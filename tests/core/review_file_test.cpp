// SPDX-License-Identifier: MIT
#include "core/review_file.h"
#include "platform/errors.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using core::ReviewRow;
using core::ReviewSource;
using core::Verdict;
using testsupport::at;
using testsupport::readBytes;

namespace {

std::int64_t msOf(const platform::LocalTime& ut) {
    return platform::utInstant(ut) * 1000 + ut.millisecond;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ReviewFile, NameOfTheLocalDate) {
    EXPECT_EQ(platform::reviewFileName(at(2027, 1, 4, 23, 59)), "Review2027_1_4.csv");
    EXPECT_EQ(core::reviewFilePath("night", at(2026, 12, 21, 0, 0)), "night/Review2026_12_21.csv");
    EXPECT_EQ(core::reviewFilePath("", at(2026, 12, 21, 0, 0)), "Review2026_12_21.csv");
}

TEST(ReviewFile, RowsReadBackAsWritten) {
    const std::int64_t t = msOf(at(2026, 12, 21, 18, 7, 41, 5));
    const struct {
        ReviewRow row;
        const char* text;
    } cases[] = {
        {{t, ReviewSource::hand, Verdict::echo}, "2026-12-21T18:07:41.005Z,hand,echo"},
        {{t, ReviewSource::machine, Verdict::notEcho}, "2026-12-21T18:07:41.005Z,machine,not_echo"},
        {{t + 999, ReviewSource::both, Verdict::echo}, "2026-12-21T18:07:42.004Z,both,echo"},
        {{-1, ReviewSource::hand, Verdict::echo}, "1969-12-31T23:59:59.999Z,hand,echo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::reviewRowText(c.row), c.text);
        const core::ReviewLine line = core::readReviewLine(c.text);
        ASSERT_TRUE(line.row) << c.text << ": " << line.fault;
        EXPECT_EQ(*line.row, c.row) << c.text;
    }
    EXPECT_TRUE(core::readReviewLine("utc,source,verdict").header);
}

TEST(ReviewFile, LinesThatAreNoRowSayWhy) {
    const struct {
        const char* line;
        const char* fault;
    } cases[] = {
        {"", "has 1 fields, not 3"},
        {"2026-12-21T18:07:41.005Z,hand", "has 2 fields, not 3"},
        {"2026-12-21T18:07:41.005Z,hand,echo,", "has 4 fields, not 3"},
        {"2026-12-21 18:07:41,hand,echo", "has no UT time such as 2026-12-21T18:07:41.005Z"},
        {"2026-02-30T18:07:41.005Z,hand,echo", "has no UT time such as 2026-12-21T18:07:41.005Z"},
        {"2026-12-21T18:07:41.005Z,рука,echo", "has no source hand, machine or both"},
        {"2026-12-21T18:07:41.005Z,Hand,echo", "has no source hand, machine or both"},
        {"2026-12-21T18:07:41.005Z,hand,эхо", "has no verdict echo or not_echo"},
        {"2026-12-21T18:07:41.005Z,hand,", "has no verdict echo or not_echo"},
        {"utc,source,verdict,", "has 4 fields, not 3"},
    };
    for (const auto& c : cases) {
        const core::ReviewLine line = core::readReviewLine(c.line);
        EXPECT_FALSE(line.header) << c.line;
        EXPECT_FALSE(line.row) << c.line;
        EXPECT_EQ(line.fault, c.fault) << c.line;
    }
}

TEST(ReviewFile, WrittenWholeInTimeOrderOneVerdictAnEcho) {
    const testsupport::TempDir dir;
    const std::string path = (dir / "Review2026_12_21.csv").string();
    const std::int64_t t = msOf(at(2026, 12, 21, 18, 0, 3, 120));
    core::writeReviewFile(path, {{t + 5000, ReviewSource::machine, Verdict::echo},
                                 {t, ReviewSource::hand, Verdict::echo},
                                 {t, ReviewSource::machine, Verdict::notEcho},
                                 {t, ReviewSource::hand, Verdict::notEcho}});
    EXPECT_EQ(readBytes(path), "utc,source,verdict\r\n"
                               "2026-12-21T18:00:03.120Z,hand,not_echo\r\n"
                               "2026-12-21T18:00:03.120Z,machine,not_echo\r\n"
                               "2026-12-21T18:00:08.120Z,machine,echo\r\n");
    // Marked back: the verdict leaves the file, which is replaced, not appended to.
    core::writeReviewFile(path, {{t + 5000, ReviewSource::machine, Verdict::echo}});
    EXPECT_EQ(readBytes(path), "utc,source,verdict\r\n2026-12-21T18:00:08.120Z,machine,echo\r\n");
    const core::ReviewRead read = core::readReviewFile(path);
    EXPECT_TRUE(read.faults.empty());
    ASSERT_EQ(read.rows.size(), 1U);
    EXPECT_EQ(read.verdict(t + 5000, ReviewSource::machine), Verdict::echo);
    EXPECT_EQ(read.verdict(t + 5000, ReviewSource::hand), std::nullopt);
    EXPECT_EQ(read.verdict(t, ReviewSource::machine), std::nullopt);
}

TEST(ReviewFile, ReadingNamesBadRowsByFileAndLineAndKeepsTheRest) {
    const testsupport::TempDir dir;
    const std::string path = (dir / "Review2026_12_21.csv").string();
    // LF and CR LF endings, a row edited by hand later in the file, a header again, garbage.
    writeText(path, "utc,source,verdict\r\n"
                    "2026-12-21T18:00:03.120Z,hand,echo\n"
                    "2026-12-21T18:00:04.000Z,machine,maybe\r\n"
                    "utc,source,verdict\n"
                    "\x1b[31m\r\n"
                    "2026-12-21T18:00:03.120Z,hand,not_echo");
    const core::ReviewRead read = core::readReviewFile(path);
    ASSERT_EQ(read.rows.size(), 1U);
    EXPECT_EQ(read.rows[0], (ReviewRow{msOf(at(2026, 12, 21, 18, 0, 3, 120)), ReviewSource::hand,
                                       Verdict::notEcho}));
    ASSERT_EQ(read.faults.size(), 2U);
    EXPECT_EQ(read.faults[0], path + ":3: \"2026-12-21T18:00:04.000Z,machine,maybe\" is not a "
                                     "review row (has no verdict echo or not_echo)");
    EXPECT_EQ(read.faults[1], path + ":5: \"\\x1b[31m\" is not a review row (has 1 fields, not 3)");
}

TEST(ReviewFile, MissingFileHasNoVerdictsAndAFolderInItsPlaceIsAnError) {
    const testsupport::TempDir dir;
    const core::ReviewRead none = core::readReviewFile((dir / "Review2026_12_21.csv").string());
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.faults.empty());
    std::filesystem::create_directory(dir / "Review2026_12_22.csv");
    EXPECT_THROW(core::readReviewFile((dir / "Review2026_12_22.csv").string()),
                 platform::FileError);
    EXPECT_THROW(core::writeReviewFile((dir / "no" / "Review2026_12_22.csv").string(), {}),
                 platform::FileError);
}

} // namespace
