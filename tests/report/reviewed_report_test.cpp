// SPDX-License-Identifier: MIT
// The verdicts of the review in the report: --count reviewed counts the echoes of either count
// marked «эхо», once each, in the observed hours; --compare sets them beside both counts with
// the detector's misses and false echoes, hour by hour.

#include "report_run.h"

#include <gtest/gtest.h>

using reporttest::Args;
using reporttest::december;
using reporttest::DecemberRun;

namespace {

namespace fs = std::filesystem;

// The journals of December 2026 in Moscow (UT+3) and a night of the detector's that meets the
// hand's echoes of the 4th in one place only.
class ReviewedReport : public DecemberRun {
protected:
    ReviewedReport() {
        fs::copy(december / "logs", dir / "logs");
        writeLog("Detections2026_12_4.csv",
                 "utc,local,seconds,peak_hz,snr_db\r\n"
                 // 0.4 s after the hand's 18:07:41.005: one echo of both.
                 "2026-12-04T18:07:41.400Z,21:07:41,0.420,1010.5,12.3\r\n"
                 // 7.5 s before the hand's 18:40:12.500: two echoes.
                 "2026-12-04T18:40:05.000Z,21:40:05,1.200,980.0,18.0\r\n"
                 "2026-12-04T20:30:00.000Z,23:30:00,120.000,gap,\r\n"
                 "2026-12-04T20:45:00.000Z,23:45:00,0.500,1100.0,9.0\r\n");
        writeLog("Review2026_12_4.csv", "utc,source,verdict\r\n"
                                        "2026-12-04T18:07:41.005Z,both,echo\r\n"
                                        "2026-12-04T18:40:05.000Z,machine,echo\r\n"
                                        "2026-12-04T18:40:12.500Z,hand,not_echo\r\n"
                                        // 19 UT was not listened to.
                                        "2026-12-04T19:05:00.000Z,hand,echo\r\n"
                                        "2026-12-04T20:15:30.000Z,hand,echo\r\n"
                                        "2026-12-04T20:45:00.000Z,machine,not_echo\r\n"
                                        "hello\r\n");
    }
};

TEST_F(ReviewedReport, CountsTheEchoesMarkedEchoOnceEachInTheObservedHours) {
    ASSERT_EQ(runDecember({"--count", "reviewed"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    // 18 UT: the echo of both once, the detector's alone marked «эхо»; the hand's marked «не
    // эхо» not. 20 UT: the hand's; the detector's marked «не эхо» not.
    for (const char* row : {"2026-12-04,18,2\n", "2026-12-04,20,1\n", "2026-12-04,21,0\n",
                            "2026-12-04,22,0\n", "2026-12-05,18,0\n"}) {
        EXPECT_NE(csv.find(row), std::string::npos) << row << "in\n" << csv;
    }
    EXPECT_EQ(csv.find("2026-12-04,19,"), std::string::npos) << "not listened to\n" << csv;
    const std::string text = out.str();
    for (const char* line :
         {"Counting:        reviewed\n", "Review files:    1\n", "Review rows:     6\n",
          "Reviewed echoes: 4\n", "Review faults:   1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
    EXPECT_NE(err.str().find("logs/Review2026_12_4.csv:8: \"hello\" is not a review row"),
              std::string::npos)
        << err.str();
}

TEST_F(ReviewedReport, ComparesWithTheReviewedEchoesTheMissesAndTheFalseOnes) {
    ASSERT_EQ(runDecember({"--compare"}), 0) << err.str();
    const std::string text = out.str();
    const std::string table =
        text.substr(std::min(text.find("Observer and detector"), text.size()));
    // Without a verdict the hand's echo is one and the detector's alone is none: 21, 22 and
    // 23 UT of the 4th and the 5th's are misses.
    EXPECT_EQ(table,
              "Observer and detector, per observed hour (UT):\n"
              "  hour (UT)          observer  detector  reviewed    missed     false\n"
              "  2026-12-04 18:00         2         2         2         0         0\n"
              "  2026-12-04 20:00         1         1         1         1         1  (no audio "
              "for 120 s)\n"
              "  2026-12-04 21:00         1         0         0         1         0\n"
              "  2026-12-04 22:00         1         0         0         1         0\n"
              "  2026-12-04 23:00         1         0         0         1         0\n"
              "  2026-12-05 18:00         1         0         0         1         0\n"
              "  2026-12-05 19:00         1         0         0         1         0\n"
              "  2026-12-05 20:00         0         0         0         0         0\n"
              "  2026-12-05 21:00         1         0         0         1         0\n"
              "  2026-12-05 23:00         1         0         0         1         0\n"
              "  2026-12-10 18:00         2         0         0         0         0\n"
              "  2026-12-10 19:00         1         0         0         0         0\n"
              "  2026-12-10 20:00         1         0         0         0         0\n"
              "  total                   14         3         3         8         1\n");
}

TEST_F(ReviewedReport, WithoutReviewFilesTheReviewedCountSaysWhereItLooked) {
    fs::remove(dir / "logs" / "Review2026_12_4.csv");
    EXPECT_EQ(runDecember({"--count", "reviewed"}), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: no reviews for 2026-12 in \"logs\" (looked for "
                         "Review2026_11_30.csv to Review2027_1_1.csv; the program writes them in "
                         "Вид -> События)\n");
    EXPECT_TRUE(outputNames().empty());
    // The comparison goes on without them: nothing reviewed, the hand's echoes taken as real.
    ASSERT_EQ(runDecember({"--compare"}), 0) << err.str();
    EXPECT_NE(out.str().find("  2026-12-04 18:00         2         2         0         1"
                             "         1\n"),
              std::string::npos)
        << out.str();
}

TEST_F(ReviewedReport, AReviewFileThatIsNoFileStopsTheReport) {
    fs::remove(dir / "logs" / "Review2026_12_4.csv");
    fs::create_directory(dir / "logs" / "Review2026_12_4.csv");
    EXPECT_EQ(runDecember({"--count", "reviewed"}), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: cannot read \"logs/Review2026_12_4.csv\": Is a "
                         "directory\n");
}

} // namespace
