// SPDX-License-Identifier: MIT
// The detector's echoes in the report: --count detections makes the monthly files from the
// detections files, --compare sets them beside the observer's hour by hour; their bad rows and
// missing files.

#include "detect/detections_file.h"
#include "report_run.h"

#include <gtest/gtest.h>

using reporttest::Args;
using reporttest::december;
using reporttest::DecemberRun;
using testsupport::readBytes;

namespace {

namespace fs = std::filesystem;

// December 2026 in Moscow time (UT+3), written in January: the journals of the 4th and 5th,
// and the detector's files of the nights that begin on the 4th.
class DetectionsReport : public DecemberRun {
protected:
    DetectionsReport() {
        fs::copy(december / "logs", dir / "logs");
        fs::copy(december / "detections", dir / "logs");
    }
};

TEST_F(DetectionsReport, CountsTheDetectorsEchoesInTheObservedHours) {
    ASSERT_EQ(runDecember({"--count", "detections"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    // 19 UT on the 4th was not listened to: its echo is not shown.
    for (const char* row : {"2026-12-04,18,3\n", "2026-12-04,20,1\n", "2026-12-04,21,1\n",
                            "2026-12-04,22,2\n", "2026-12-04,23,0\n", "2026-12-05,18,0\n"}) {
        EXPECT_NE(csv.find(row), std::string::npos) << row << "in\n" << csv;
    }
    EXPECT_EQ(csv.find("2026-12-04,19,"), std::string::npos) << csv;
    const std::string text = out.str();
    for (const char* line :
         {"Counting:        detections\n", "Detector files:  2\n", "Detector rows:   11\n",
          "Detector echoes: 8\n", "Detector gaps:   1 (120.0 s without audio)\n",
          "Detector faults: 2\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
    EXPECT_EQ(text.find("Observer and detector"), std::string::npos) << "not asked to compare";
}

TEST_F(DetectionsReport, RefusesTheRowsThatAreNoneWithTheirFileAndLine) {
    ASSERT_EQ(runDecember({"--count", "detections"}), 0);
    EXPECT_EQ(err.str(),
              "logs/Journal2026_12_4.csv:42: \"hello\" is not a journal row (has 1 fields, not 5)\n"
              "logs/Journal2026_12_4.csv:82: \"2026-12-04T19:3\" is not a journal row (has 1 "
              "fields, not 5)\n"
              "logs/Detections2026_12_5.csv:3: \"hello\" is not a detections row (not the "
              "fields utc,local,seconds,peak_hz,snr_db[,doppler_hz,drift_hz_s])\n"
              "logs/Detections2026_12_5.csv:6: \"2026-12-04T23:00:00Z,02:00:00,0.300,900.0,6.0\" "
              "is not a detections row (its start is not UT such as 2026-10-10T21:03:04.123Z)\n");
}

TEST_F(DetectionsReport, ComparesTheObserverAndTheDetectorHourByHour) {
    ASSERT_EQ(runDecember({"--compare"}), 0) << err.str();
    // The files count the observer's echoes as ever.
    EXPECT_EQ(written("Kevzor-4_122026.csv"), readBytes(december / "Kevzor-4_122026.csv"));
    const std::string text = out.str();
    const std::string table =
        text.substr(std::min(text.find("Observer and detector"), text.size()));
    // Nothing reviewed: the hand's echoes alone are the detector's misses, its own alone false.
    EXPECT_EQ(table,
              "Observer and detector, per observed hour (UT):\n"
              "  hour (UT)          observer  detector  reviewed    missed     false\n"
              "  2026-12-04 18:00         2         3         0         2         3\n"
              "  2026-12-04 20:00         1         1         0         1         1  (no audio "
              "for 120 s)\n"
              "  2026-12-04 21:00         1         1         0         1         1\n"
              "  2026-12-04 22:00         1         2         0         1         2\n"
              "  2026-12-04 23:00         1         0         0         1         0\n"
              "  2026-12-05 18:00         1         0         0         1         0\n"
              "  2026-12-05 19:00         1         0         0         1         0\n"
              "  2026-12-05 20:00         0         0         0         0         0\n"
              "  2026-12-05 21:00         1         0         0         1         0\n"
              "  2026-12-05 23:00         1         0         0         1         0\n"
              "  2026-12-10 18:00         2         0         0         0         0\n"
              "  2026-12-10 19:00         1         0         0         0         0\n"
              "  2026-12-10 20:00         1         0         0         0         0\n"
              "  total                   14         7         0        10         7\n");
}

TEST_F(DetectionsReport, WithoutDetectionsFilesSaysWhereItLooked) {
    for (const char* name : {"Detections2026_12_4.csv", "Detections2026_12_5.csv"}) {
        fs::remove(dir / "logs" / name);
    }
    for (const Args& asked : {Args{"--count", "detections"}, Args{"--compare"}}) {
        EXPECT_EQ(runDecember(asked), 1) << asked[0];
        EXPECT_EQ(err.str(), "radiometeor-report: no detections for 2026-12 in \"logs\" (looked "
                             "for Detections2026_11_30.csv to Detections2027_1_1.csv; the program "
                             "writes them with Наблюдения -> Автоматический счёт, "
                             "radiometeor-detect from a recording)\n")
            << asked[0];
    }
    EXPECT_TRUE(outputNames().empty());
}

TEST_F(DetectionsReport, ADetectionsFileThatIsNoFileStopsTheReport) {
    fs::remove(dir / "logs" / "Detections2026_12_5.csv");
    fs::create_directory(dir / "logs" / "Detections2026_12_5.csv");
    EXPECT_EQ(runDecember({"--compare"}), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: cannot read \"logs/Detections2026_12_5.csv\": Is a "
                         "directory\n");
}

TEST_F(DetectionsReport, ABadCountIsRefused) {
    EXPECT_EQ(runDecember({"--count", "detector"}), 2);
    EXPECT_EQ(err.str(), "radiometeor-report: --count wants echoes, registrations, detections or "
                         "reviewed, not \"detector\"\n");
}

// What the detector writes, the report reads: the file's name by the local date, its rows.
TEST_F(DetectionsReport, ReadsTheFilesTheDetectorWrites) {
    for (const char* name : {"Detections2026_12_4.csv", "Detections2026_12_5.csv"}) {
        fs::remove(dir / "logs" / name);
    }
    const platform::LocalZone zone("Europe/Moscow");
    const detect::DetectionsFile file("logs", zone, platform::currentLocale());
    // 2026-12-04T18:59:58.500Z; the second echo in the next hour, the next local date's file.
    const std::int64_t origin = 1796410798500;
    EXPECT_EQ(file.write(origin, detect::Detection{0, 0.4, 1000, 12}),
              "logs/Detections2026_12_4.csv");
    EXPECT_EQ(file.write(origin, detect::Detection{7500, 0.4, 1000, 12}),
              "logs/Detections2026_12_5.csv");
    file.write(origin, detect::Gap{60, 30});
    ASSERT_EQ(runDecember({"--count", "detections"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    EXPECT_NE(csv.find("2026-12-04,18,1\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-12-04,21,1\n"), std::string::npos) << csv;
    EXPECT_NE(out.str().find("Detector gaps:   1 (30.0 s without audio)\n"), std::string::npos)
        << out.str();
}

// The files of before the Doppler's columns and of since, and a file of both (a night begun
// with the older program): each row read by its own kind.
TEST_F(DetectionsReport, ReadsTheRowsOfBothKinds) {
    fs::remove(dir / "logs" / "Detections2026_12_5.csv");
    testsupport::writeBytes(
        dir / "logs" / "Detections2026_12_4.csv",
        "utc,local,seconds,peak_hz,snr_db\r\n"
        "2026-12-04T18:10:00.000Z,21:10:00,0.300,900.0,6.0\r\n"
        "2026-12-04T18:20:00.000Z,\"21,20\",0.300,900.0,6.0\r\n"
        "2026-12-04T18:30:00.000Z,21:30:00,0.300,143050120.5,12.0,120.5,-850.0\r\n"
        "2026-12-04T18:40:00.000Z,\"21,40\",0.300,1000.0,12.0,,\r\n"
        "2026-12-04T18:50:00.000Z,21:50:00,30.000,gap,,,\r\n"
        "2026-12-04T18:55:00.000Z,21:55:00,0.300,1000.0,12.0,fast,\r\n"
        "2026-12-04T18:56:00.000Z,21:56:00,30.000,gap,,12.0,\r\n");
    ASSERT_EQ(runDecember({"--count", "detections"}), 0) << err.str();
    EXPECT_NE(written("Kevzor-4_122026.csv").find("2026-12-04,18,4\n"), std::string::npos)
        << written("Kevzor-4_122026.csv");
    EXPECT_NE(out.str().find("Detector gaps:   1 (30.0 s without audio)\n"), std::string::npos)
        << out.str();
    EXPECT_TRUE(err.str().ends_with(
        "logs/Detections2026_12_4.csv:7: \"2026-12-04T18:55:00.000Z,21:55:00,0.300,1000.0,"
        "12.0,fast,\" is not a detections row (its doppler_hz and drift_hz_s are neither "
        "numbers nor empty)\n"
        "logs/Detections2026_12_4.csv:8: \"2026-12-04T18:56:00.000Z,21:56:00,30.000,gap,,"
        "12.0,\" is not a detections row (its doppler_hz and drift_hz_s are neither numbers "
        "nor empty)\n"))
        << err.str();
}

} // namespace
