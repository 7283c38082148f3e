// SPDX-License-Identifier: MIT
// The station of the monthly file, end to end through the command: settings that name no real
// station, or that are no file at all, stop the report before any file is written; a line
// break stored by the last release never reaches the monthly file.

#include "report/command/report.h"

#include "platform/locale_values.h"
#include "support/fake_clock.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

struct StationRun {
    const char* what;
    std::string settings; // the content of "station.inf"
    int status;
    const char* error; // standard error after "radiometeor-report: ", "<path>" for the path
};

void PrintTo(const StationRun& c, std::ostream* os) {
    *os << c.what;
}

// A month of one log line, reported in a fresh current folder with "out/" and "logs/".
class StationReport : public testing::Test {
protected:
    StationReport() {
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "logs");
        testsupport::writeBytes(dir / "logs" / "Log2026_10_5.vx.log", "21:05:07\r\n");
    }

    int run(const std::string& settings) {
        return report::runReport({"--month", "2026-10", "--logs", "logs", "--out", "out", "--tz",
                                  "Europe/Berlin", "--settings", settings},
                                 out, err);
    }
    bool nothingWritten() const { return fs::is_empty(dir / "out"); }

    const testsupport::TempCurrentDir dir;
    const testsupport::FakeClock clock{testsupport::at(2026, 11, 5, 12, 0)};
    std::ostringstream out;
    std::ostringstream err;
};

class StationReportTest : public StationReport, public testing::WithParamInterface<StationRun> {};

TEST_P(StationReportTest, StopsBeforeAnyFileIsWritten) {
    const StationRun& c = GetParam();
    testsupport::writeBytes(dir / "station.inf", c.settings);
    EXPECT_EQ(run("station.inf"), c.status) << c.what;
    std::string error = c.error;
    error.replace(error.find("<path>"), 6, "./station.inf");
    EXPECT_EQ(err.str(), "radiometeor-report: " + error + "\n") << c.what;
    EXPECT_TRUE(nothingWritten()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StationReportTest,
    testing::Values(
        // The report once wrote «[Latitude ]2562047788015215d3008 N».
        StationRun{"a latitude of 1e300",
                   "[observatory]\nlong=37.6\nlat=1e300\nname=Москва\nobserver=Иванов\n", 1,
                   "<path>, \"lat\" of \"observatory\": '1e300' is not a latitude from -90 to 90"},
        StationRun{"the dialog's texts saved untouched",
                   "[observatory]\nalt=0\nlong=55\nlat=55\nname=Название места\n"
                   "observer=Наблюдатель\n",
                   1,
                   "<path>, \"observatory\" is not a real station: \"observer\" is the placeholder "
                   "\"Наблюдатель\", \"name\" is the placeholder \"Название места\"; enter them "
                   "in radiometeor (Обсерватория → Ввести данные)"}));

// Once the default station («Кевзор-4» at 55°, 55°) went into the monthly file without a word.
TEST_F(StationReport, AMistypedSettingsPathIsAnError) {
    EXPECT_EQ(run("statoin.inf"), 1);
    EXPECT_EQ(err.str(),
              "radiometeor-report: the settings file \"./statoin.inf\" does not exist\n");
    EXPECT_TRUE(nothingWritten());
}

// The report once waited for ever for a writer to the pipe.
TEST_F(StationReport, ANamedPipeAsSettingsIsRefused) {
    testsupport::makeSpecialFile(testsupport::SpecialFile::NamedPipe, dir / "station.inf");
    EXPECT_EQ(run("station.inf"), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: Cannot read file \"./station.inf\". Is a named pipe, "
                         "not a file\n");
    EXPECT_TRUE(nothingWritten());
}

// The last release kept a line break pasted into a one-line field as "\n" and gave it back as
// a line break, so the report wrote a second "[Observer]" and "[E]" line. Values now read as
// they stand.
TEST_F(StationReport, ALineBreakStoredByTheLastReleaseStaysOutOfTheMonthlyFile) {
    testsupport::writeBytes(dir / "station.inf",
                            "[observatory]\r\nlong=37.6\r\nlat=55.75\r\nobserver=Иванов\r\n"
                            "name=Москва\\n[Observer]Злоумышленник\\r\\n[E]evil@example.org\r\n");
    ASSERT_EQ(run("station.inf"), 0) << err.str();
    std::istringstream monthly(testsupport::readBytes(dir / "out" / "Ivanov_102026rmob.TXT"));
    int observers = 0;
    int emails = 0;
    for (std::string line; std::getline(monthly, line);) {
        observers += line.starts_with("[Observer]") ? 1 : 0;
        emails += line.starts_with("[E]") ? 1 : 0;
        if (line.starts_with("[Observer]")) {
            EXPECT_EQ(line, "[Observer]Иванов");
        }
    }
    EXPECT_EQ(observers, 1);
    EXPECT_EQ(emails, 1);
}

} // namespace
