// SPDX-License-Identifier: MIT
#include "report_run.h"

#include "platform/file_append.h"
#include "platform/locale_values.h"
#include "platform/time_zone.h"
#include "report/counting/month_request.h"
#include "report/network/colorgramme.h"
#include "report/network/month_files.h"
#include "support/config_home.h"
#include "support/fake_clock.h"
#include "version/version.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using reporttest::Args;
using reporttest::october;
using reporttest::ReportRun;
using reporttest::with;
using testsupport::at;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

namespace fs = std::filesystem;

const Args octoberArguments{"--month",
                            "2026-10",
                            "--logs",
                            "logs",
                            "--out",
                            "out",
                            "--tz",
                            "Europe/Berlin",
                            "--settings",
                            (october / "observ.inf").string(),
                            "--observed",
                            "2026-10-10T20:00/2026-10-11T02:00",
                            "--country",
                            "Russia",
                            "--frequencies",
                            "143.050 MHz",
                            "--antenna",
                            "3-element Yagi",
                            "--observing-method",
                            "By ear",
                            "--soft-ftp",
                            "radiometeor-report"};

// A month of logs without journals: a run across local midnight into the first of the month,
// 24-hour lines with and without leading zeros, 12-hour lines with the marker after and before,
// refused lines, a run across the change back to standard time whose lines step back with the
// clock (02:50, then 02:20 of the second pass), and the days either side. The
// observed hours are the stretches of registrations at most an hour apart: the night of 13 to
// 14 October and the morning of 14 October are two stretches, not one from 0h to 10h.
class OctoberReport : public ReportRun {
protected:
    OctoberReport() { fs::copy(october / "logs", dir / "logs"); }

    testsupport::FakeClock clock{at(2026, 11, 5, 12, 0)};
};

TEST_F(OctoberReport, WritesTheMonthlyFileAndTheCsvAsWorkedOutByHand) {
    ASSERT_EQ(run(octoberArguments), 0) << err.str();
    EXPECT_EQ(written("Kevzor-4_102026rmob.TXT"), readBytes(october / "Kevzor-4_102026rmob.TXT"));
    EXPECT_EQ(written("Kevzor-4_102026.csv"), readBytes(october / "Kevzor-4_102026.csv"));
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"Kevzor-4_102026.csv", "Kevzor-4_102026.jpg",
                                                       "Kevzor-4_102026rmob.TXT"}));
}

QImage decoded(const std::string& bytes, const char* format) {
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), format);
}

TEST_F(OctoberReport, DrawsTheColorgramme) {
    using report::ColorgrammeLayout;
    ASSERT_EQ(run(with(octoberArguments, {"--png"})), 0) << err.str();
    const QImage picture = decoded(written("Kevzor-4_102026rmob.png"), "PNG");
    ASSERT_EQ(picture.size(), ColorgrammeLayout::size(31));
    const auto at = [&](int day, int hour) {
        return picture.pixelColor(ColorgrammeLayout::cell(day, hour).center()).name();
    };
    EXPECT_EQ(at(2, 0), "#000000") << "not observed";
    EXPECT_EQ(at(5, 7), "#ff0000") << "the month's maximum, 3";
    EXPECT_EQ(at(25, 0), report::countColour(2, 3).name()) << "the first pass of 02h CEST";
    EXPECT_EQ(at(25, 1), report::countColour(1, 3).name()) << "its second pass, in 01h UT";
    EXPECT_EQ(at(10, 18), "#0000ff") << "observed, nothing heard";
    EXPECT_EQ(at(1, 0), report::countColour(2, 3).name());
}

// JPEG is lossy: each hour's square, away from its edges, keeps the PNG's colour within a
// small distance, and the picture its size.
TEST_F(OctoberReport, TheJpgIsThePngsPictureWithinJpegsLoss) {
    using report::ColorgrammeLayout;
    ASSERT_EQ(run(with(octoberArguments, {"--png"})), 0) << err.str();
    const std::string jpg = written("Kevzor-4_102026.jpg");
    ASSERT_TRUE(jpg.starts_with("\xFF\xD8\xFF")) << "a JPEG's start of image";
    const QImage picture = decoded(jpg, "JPEG");
    const QImage exact = decoded(written("Kevzor-4_102026rmob.png"), "PNG");
    ASSERT_EQ(picture.size(), exact.size());
    int worst = 0;
    for (int day = 1; day <= 31; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            const QPoint centre = ColorgrammeLayout::cell(day, hour).center();
            const QColor a = picture.pixelColor(centre);
            const QColor b = exact.pixelColor(centre);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
        }
    }
    EXPECT_LE(worst, 24) << "the largest channel difference at a square's centre";
}

TEST_F(OctoberReport, ReportsEachRefusedLineOnStandardError) {
    ASSERT_EQ(run(octoberArguments), 0);
    EXPECT_EQ(err.str(), "logs/Log2026_10_20.vx.log:2: \"garbage\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:3: \"25:00:00\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:4: \"\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:5: \"21:5:07\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:6: \"21:05:07 xm\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:7: \"13:05:07 pm\" is not a clock text\n"
                         "logs/Log2026_10_20.vx.log:8: \"21.06.00\" is not a clock text\n");
}

// The running program counts through the same request, its refused lines left out.
TEST_F(OctoberReport, ARequestCountsAsTheCommandAndSendsTheRefusalsWhereItSays) {
    ASSERT_EQ(run(octoberArguments), 0);
    const platform::LocalZone zone("Europe/Berlin");
    std::ostringstream refused;
    report::MonthRequest request{
        .month = {2026, 10}, .logsFolder = "logs", .zone = &zone, .refusals = &refused};
    const report::CountedMonth told = report::countMonthFiles(request);
    EXPECT_EQ(refused.str(), err.str());
    request.refusals = nullptr;
    const report::CountedMonth quiet = report::countMonthFiles(request);
    EXPECT_EQ(report::csvText(quiet.counts.grid), report::csvText(told.counts.grid));
    EXPECT_EQ(quiet.summary.linesRefused, 7U);
    // The command's CSV has the hours given as observed besides.
    request.given = {
        {platform::utInstant({2026, 10, 10, 18, 0}), platform::utInstant({2026, 10, 11, 0, 0})}};
    EXPECT_EQ(report::csvText(report::countMonthFiles(request).counts.grid),
              written("Kevzor-4_102026.csv"));
}

TEST_F(OctoberReport, SumsUpOnStandardOutput) {
    ASSERT_EQ(run(octoberArguments), 0);
    EXPECT_EQ(out.str(),
              "Month:           2026-10 (UT)\n"
              "Time zone:       Europe/Berlin\n"
              "Counting:        echoes\n"
              "Files read:      9\n"
              "Lines read:      49\n"
              "Lines counted:   36\n"
              "Echoes:          25\n"
              "Hours observed:  25\n"
              "Lines refused:   7\n"
              "Journals read:   0\n"
              "Rows read:       0\n"
              "Rows refused:    0\n"
              "No journal:      2026-09-30, 2026-10-01, 2026-10-05, 2026-10-13, 2026-10-14, "
              "2026-10-20,\n"
              "                 2026-10-24, 2026-10-25, 2026-11-01\n"
              "Inferred:        the observed hours of those days, from registrations at most 60 "
              "minutes apart\n"
              "Day 2026-10-01:  2 hours observed (inferred 2)\n"
              "Day 2026-10-05:  2 hours observed (inferred 2)\n"
              "Day 2026-10-10:  6 hours observed (given 6)\n"
              "Day 2026-10-13:  5 hours observed (inferred 5)\n"
              "Day 2026-10-14:  1 hour observed (inferred 1)\n"
              "Day 2026-10-20:  1 hour observed (inferred 1)\n"
              "Day 2026-10-24:  4 hours observed (inferred 4)\n"
              "Day 2026-10-25:  3 hours observed (inferred 3)\n"
              "Day 2026-10-31:  1 hour observed (inferred 1)\n"
              "Note:            logs/Log2026_10_25.vx.log: 3 lines lie in the hour repeated by "
              "the change back to standard time; by the order of the lines, 2 in its first pass "
              "(UT+2) and 1 in its second (UT+1), after the clock stepped back at line 5\n"
              "Written:         out/Kevzor-4_102026rmob.TXT\n"
              "                 out/Kevzor-4_102026.jpg\n"
              "                 out/Kevzor-4_102026.csv\n");
}

TEST_F(OctoberReport, CountsEveryRegistrationWhenAsked) {
    ASSERT_EQ(run(with(octoberArguments, {"--count", "registrations"})), 0) << err.str();
    const std::string csv = written("Kevzor-4_102026.csv");
    for (const char* row : {"2026-10-01,00,5\n", "2026-10-05,07,4\n", "2026-10-05,08,2\n",
                            "2026-10-24,22,1\n", "2026-10-31,23,2\n"}) {
        EXPECT_NE(csv.find(row), std::string::npos) << row << "in\n" << csv;
    }
    EXPECT_NE(out.str().find("Counting:        registrations\n"), std::string::npos);
    EXPECT_NE(out.str().find("Echoes:          25\n"), std::string::npos) << out.str();
}

TEST_F(OctoberReport, TheObserverOptionNamesTheFiles) {
    ASSERT_EQ(run(with(octoberArguments, {"--observer", "RU0042"})), 0) << err.str();
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"RU0042_102026.csv", "RU0042_102026.jpg",
                                                       "RU0042_102026rmob.TXT"}));
    EXPECT_TRUE(written("RU0042_102026rmob.TXT").find("[Observer]Кевзор-4\n") != std::string::npos);
}

TEST_F(OctoberReport, MakesTheOutputFolderWhenMissing) {
    Args arguments = octoberArguments;
    *(std::ranges::find(arguments, "--out") + 1) = "out/2026/10";
    ASSERT_EQ(run(arguments), 0) << err.str();
    EXPECT_EQ(readBytes(dir / "out/2026/10/Kevzor-4_102026rmob.TXT"),
              readBytes(october / "Kevzor-4_102026rmob.TXT"));
    EXPECT_NE(out.str().find("Written:         out/2026/10/Kevzor-4_102026rmob.TXT\n"),
              std::string::npos)
        << out.str();
}

TEST_F(OctoberReport, ReadsTheProgramsOwnSettingsFileByDefault) {
    const testsupport::ConfigHome config;
    fs::create_directory(config.folder());
    writeBytes(config.file(),
               "[observatory]\nobserver=Щукин Иван\nname=Тверь\nlong=-35,9\nlat=56,86\n");
    platform::LocaleValues comma;
    comma.decimalSeparator = ",";
    platform::setCurrentLocale(comma);
    const int status = run({"--month", "2026-10", "--logs", "logs", "--out", "out"});
    ASSERT_EQ(status, 0) << err.str();
    const std::string text = written("Shchukin_102026rmob.TXT");
    for (const char* line :
         {"[Observer]Щукин Иван\n", "[City]Тверь\n", "[Longitude]035d5400 W\n",
          "[Latitude ]056d5136 N\n", "[Longitude GMAP]-35.9\n", "[Latitude GMAP]56.86\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// The logs of a month still in progress: hours after the clock's now are "???" even when an
// interval given as observed covers them.
TEST_F(ReportRun, HoursStillToComeAreNotObserved) {
    writeLog("Log2026_12_13.vx.log", "21:05:07\r\n");
    const testsupport::FakeClock clock(at(2026, 12, 13, 22, 30));
    ASSERT_EQ(run({"--month", "2026-12", "--logs", "logs", "--out", "out", "--tz", "Europe/Berlin",
                   "--settings", (october / "observ.inf").string(), "--observed",
                   "2026-12-13T20:00/2026-12-14T02:00"}),
              0)
        << err.str();
    EXPECT_EQ(written("Kevzor-4_122026.csv"), "date,hour,count\n"
                                              "2026-12-13,19,0\n"
                                              "2026-12-13,20,1\n"
                                              "2026-12-13,21,0\n");
}

TEST_F(ReportRun, ATimeInTheSkippedSpringHourIsRefused) {
    writeLog("Log2027_3_28.vx.log", "1:59:59\r\n2:30:00\r\n3:00:00\r\n");
    const testsupport::FakeClock clock(at(2027, 4, 2, 12, 0));
    ASSERT_EQ(run({"--month", "2027-03", "--logs", "logs", "--out", "out", "--tz", "Europe/Berlin",
                   "--settings", (october / "observ.inf").string()}),
              0);
    EXPECT_EQ(err.str(), "logs/Log2027_3_28.vx.log:2: \"2:30:00\" lies in the hour skipped by the "
                         "change to daylight-saving time\n");
    // 1:59:59 CET and 3:00:00 CEST are one second apart: one echo, in 00h UT.
    EXPECT_EQ(written("Kevzor-4_032027.csv"), "date,hour,count\n"
                                              "2027-03-28,00,1\n"
                                              "2027-03-28,01,0\n");
    EXPECT_NE(out.str().find("Lines refused:   1\n"), std::string::npos) << out.str();
}

// A kill cut the write of a registration short; the next append ended that line first. The
// fragment is refused where it stands, and the lines either side are counted.
TEST_F(ReportRun, AFragmentLeftByAKillIsRefusedWithItsFileAndLine) {
    writeLog("Log2026_12_13.vx.log", "21:05:07\r\n21:0");
    platform::appendToFile((dir / "logs" / "Log2026_12_13.vx.log").string(), "21:45:09\r\n");
    const testsupport::FakeClock clock(at(2026, 12, 13, 22, 30));
    ASSERT_EQ(run({"--month", "2026-12", "--logs", "logs", "--out", "out", "--tz", "Europe/Berlin",
                   "--settings", (october / "observ.inf").string(), "--observed",
                   "2026-12-13T20:00/2026-12-14T02:00"}),
              0);
    EXPECT_EQ(err.str(), "logs/Log2026_12_13.vx.log:2: \"21:0\" is not a clock text\n");
    EXPECT_EQ(written("Kevzor-4_122026.csv"), "date,hour,count\n"
                                              "2026-12-13,19,0\n"
                                              "2026-12-13,20,2\n"
                                              "2026-12-13,21,0\n");
    EXPECT_NE(out.str().find("Lines refused:   1\n"), std::string::npos) << out.str();
}

// The three files are replaced together or not at all: a folder where the CSV goes stops the
// report before the monthly file and the picture of the last run are touched.
TEST_F(OctoberReport, AnOutputThatCannotBeWrittenLeavesTheOthersAsTheyWere) {
    writeBytes(dir / "out" / "Kevzor-4_102026rmob.TXT", "last run's file");
    writeBytes(dir / "out" / "Kevzor-4_102026rmob.png", "last run's picture");
    fs::create_directory(dir / "out" / "Kevzor-4_102026.csv");
    EXPECT_EQ(run(octoberArguments), 1);
    EXPECT_EQ(err.str().substr(err.str().rfind("radiometeor-report: ")),
              "radiometeor-report: cannot write \"out/Kevzor-4_102026.csv\": Is a directory\n");
    EXPECT_EQ(written("Kevzor-4_102026rmob.TXT"), "last run's file");
    EXPECT_EQ(written("Kevzor-4_102026rmob.png"), "last run's picture");
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"Kevzor-4_102026.csv", "Kevzor-4_102026rmob.TXT",
                                        "Kevzor-4_102026rmob.png"}))
        << "no temporary file stays";
}

struct FailureCase {
    const char* what;
    Args arguments;
    int status;
    const char* message;
};

class ReportFailureTest : public ReportRun, public testing::WithParamInterface<FailureCase> {};

TEST_P(ReportFailureTest, SaysWhatWentWrongAndWritesNothing) {
    const FailureCase& c = GetParam();
    writeLog("Log2026_10_5.vx.log", "21:05:07\r\n");
    writeBytes(dir / "bad.inf", "[observatory]\nlong=37,5,1\n");
    const testsupport::FakeClock clock(at(2026, 11, 5, 12, 0));
    EXPECT_EQ(run(c.arguments), c.status) << c.what;
    EXPECT_EQ(err.str(), "radiometeor-report: " + std::string(c.message) + "\n") << c.what;
    EXPECT_EQ(out.str(), "") << c.what;
    EXPECT_TRUE(outputNames().empty()) << c.what;
}

const std::string goodSettings = (october / "observ.inf").string();

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportFailureTest,
    testing::Values(
        FailureCase{"no month",
                    {"--logs", "logs"},
                    2,
                    "--month is required, such as --month 2026-10 (see --help)"},
        FailureCase{"unknown option",
                    {"--month", "2026-10", "--colour"},
                    2,
                    "unknown option \"--colour\" (see --help)"},
        FailureCase{
            "unknown zone",
            {"--month", "2026-10", "--logs", "logs", "--out", "out", "--tz", "Mars/Olympus"},
            2,
            "unknown time zone \"Mars/Olympus\""},
        FailureCase{"observed interval in the skipped hour",
                    {"--month", "2026-03", "--logs", "logs", "--out", "out", "--tz",
                     "Europe/Berlin", "--settings", goodSettings, "--observed",
                     "2026-03-29T02:30/2026-03-29T04:00"},
                    2,
                    "--observed: 2026-03-29T02:30:00 lies in the hour skipped by the change to "
                    "daylight-saving time"},
        FailureCase{
            "no logs for the month",
            {"--month", "2026-12", "--logs", "logs", "--out", "out", "--settings", goodSettings},
            1,
            "no logs for 2026-12 in \"logs\" (looked for Log2026_11_30.vx.log to "
            "Log2027_1_1.vx.log and Journal2026_11_30.csv to Journal2027_1_1.csv)"},
        FailureCase{
            "no log folder",
            {"--month", "2026-10", "--logs", "nowhere", "--out", "out", "--settings", goodSettings},
            1,
            "the log folder \"nowhere\" does not exist"},
        FailureCase{"an output folder that cannot be made",
                    {"--month", "2026-10", "--logs", "logs", "--out", "bad.inf/out", "--settings",
                     goodSettings},
                    1,
                    "cannot make the folder \"bad.inf/out\": Not a directory"},
        FailureCase{
            "a longitude that is no decimal text",
            {"--month", "2026-10", "--logs", "logs", "--out", "out", "--settings", "bad.inf"},
            1,
            "./bad.inf, \"long\" of \"observatory\": '37,5,1' is not a valid floating "
            "point value"}));

TEST_F(ReportRun, HelpListsTheOptions) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(out.str().starts_with("Usage: radiometeor-report --month YYYY-MM [options]\n"));
    EXPECT_EQ(err.str(), "");
}

TEST_F(ReportRun, VersionIsTheProgramsNameAndVersion) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out.str(), std::string("radiometeor-report ") + radiometeor::version + "\n");
    EXPECT_EQ(err.str(), "");
}

} // namespace
