// SPDX-License-Identifier: MIT
// The station kept in the section "rmob" of the settings: read by the report, overridden by
// its options, refused when a value cannot stand in the network's file names or lines, saved
// as the station dialog saves it, and sent with --upload.

#include "platform/errors.h"
#include "platform/profile_file.h"
#include "report/report_errors.h"
#include "report/station/station_settings.h"
#include "report/station/tls_use.h"
#include "report_run.h"
#include "support/config_home.h"
#include "support/fake_clock.h"
#include "support/ftp_server.h"
#include "version/version.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using reporttest::Args;
using reporttest::october;
using reporttest::ReportRun;
using reporttest::with;
using testsupport::at;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

namespace fs = std::filesystem;

const std::string observatory = "[observatory]\n"
                                "long=37.6175\n"
                                "lat=55.7558\n"
                                "name=Москва\n"
                                "observer=Кевзор-4\n";

const std::string storedStation = "[rmob]\n"
                                  "code=RU0042\n"
                                  "country=Russia\n"
                                  "frequencies=143.050 MHz\n"
                                  "antenna=3-element Yagi\n"
                                  "antenna_azimuth=45\n"
                                  "antenna_elevation=10\n"
                                  "pre_amplifier=none\n"
                                  "receiver=R-399\n"
                                  "observing_method=By ear\n"
                                  "remarks=town noise\n"
                                  "email=kevzor@example.org\n";

// A station's settings beside one log of October.
class StationReport : public ReportRun {
protected:
    StationReport() {
        writeLog("Log2026_10_5.vx.log", "21:05:07\r\n");
        writeBytes(dir / "observ.inf", observatory + storedStation);
    }
    Args arguments(const Args& more = {}) const {
        return with({"--month", "2026-10", "--logs", "logs", "--out", "out", "--tz",
                     "Europe/Berlin", "--settings", "observ.inf"},
                    more);
    }
    // The trailer of the monthly file, from "[Observer]" on.
    std::string trailer(const std::string& name) const {
        const std::string text = written(name);
        return text.substr(text.find("[Observer]"));
    }

    testsupport::FakeClock clock{at(2026, 11, 5, 12, 0)};
};

TEST_F(StationReport, TakesTheStoredStation) {
    ASSERT_EQ(run(arguments()), 0) << err.str();
    EXPECT_EQ(trailer("RU0042_102026rmob.TXT"), "[Observer]Кевзор-4\n"
                                                "[Country]Russia\n"
                                                "[City]Москва\n"
                                                "[Longitude]037d3703 E\n"
                                                "[Latitude ]055d4521 N\n"
                                                "[Longitude GMAP]37.6175\n"
                                                "[Latitude GMAP]55.7558\n"
                                                "[Frequencies]143.050 MHz\n"
                                                "[Antenna]3-element Yagi\n"
                                                "[Azimut Antenna]45\n"
                                                "[Elevation Antenna]10\n"
                                                "[Pre-Amplifier]none\n"
                                                "[Receiver]R-399\n"
                                                "[Observing Method]By ear\n"
                                                "[Remarks]town noise\n"
                                                "[Soft FTP]radiometeor " +
                                                    std::string(radiometeor::version) +
                                                    "\n"
                                                    "[E]-\n");
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"RU0042_102026.csv", "RU0042_102026.jpg",
                                                       "RU0042_102026rmob.TXT"}));
}

// The network publishes the file: the e-mail only when the observer asks for it, in the
// settings or on the command line.
struct EmailCase {
    const char* setting; // a line of [rmob], or ""
    Args options;
    const char* line;
};

class EmailPublished : public StationReport, public testing::WithParamInterface<EmailCase> {};

TEST_P(EmailPublished, OnlyWhenAsked) {
    const EmailCase& c = GetParam();
    writeBytes(dir / "observ.inf", observatory + storedStation + c.setting);
    ASSERT_EQ(run(arguments(c.options)), 0) << err.str();
    EXPECT_NE(trailer("RU0042_102026rmob.TXT").find(c.line), std::string::npos)
        << c.setting << " gives " << trailer("RU0042_102026rmob.TXT");
}

INSTANTIATE_TEST_SUITE_P(
    Asking, EmailPublished,
    testing::Values(
        EmailCase{"", {}, "\n[E]-\n"}, EmailCase{"publish_email=0\n", {}, "\n[E]-\n"},
        EmailCase{"publish_email=yes\n", {}, "\n[E]-\n"},
        EmailCase{"", {"--email", "k@example.net"}, "\n[E]-\n"},
        EmailCase{"publish_email=1\n", {}, "\n[E]kevzor@example.org\n"},
        EmailCase{"", {"--publish-email"}, "\n[E]kevzor@example.org\n"},
        EmailCase{"", {"--publish-email", "--email", "k@example.net"}, "\n[E]k@example.net\n"}));

// The method and the software that the observer leaves open: the count's and this program.
struct MethodCase {
    const char* setting; // "observing_method=…" of [rmob], or ""
    Args options;
    const char* method;
};

class MethodNamed : public StationReport, public testing::WithParamInterface<MethodCase> {};

TEST_P(MethodNamed, ByTheCountUnlessGiven) {
    const MethodCase& c = GetParam();
    writeBytes(dir / "observ.inf", observatory + "[rmob]\ncode=RU0042\n" + c.setting);
    writeLog("Detections2026_10_5.csv", "utc,local,seconds,peak_hz,snr_db\n");
    ASSERT_EQ(run(arguments(c.options)), 0) << err.str();
    const std::string text = trailer("RU0042_102026rmob.TXT");
    EXPECT_NE(text.find(std::string("\n[Observing Method]") + c.method + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n[Soft FTP]radiometeor " + std::string(radiometeor::version) + "\n"),
              std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MethodNamed,
    testing::Values(MethodCase{"", {}, "Hand count"},
                    MethodCase{"", {"--count", "registrations"}, "Hand count"},
                    MethodCase{"", {"--count", "detections"}, "Automatic count (echo detector)"},
                    MethodCase{"observing_method=By ear\n", {"--count", "detections"}, "By ear"},
                    MethodCase{"", {"--observing-method", "Radar"}, "Radar"}));

TEST_F(StationReport, OptionsOverrideIt) {
    ASSERT_EQ(run(arguments({"--observer", "RU0099", "--country", "Latvia", "--city", "Rīga",
                             "--receiver", "SDR"})),
              0)
        << err.str();
    const std::string text = trailer("RU0099_102026rmob.TXT");
    for (const char* line :
         {"[Country]Latvia\n", "[City]Rīga\n", "[Receiver]SDR\n", "[Frequencies]143.050 MHz\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    }
}

TEST_F(StationReport, AStoredCityTakesThePlaceOfThePlaceName) {
    writeBytes(dir / "observ.inf", observatory + "[rmob]\ncity=Moscow\n");
    ASSERT_EQ(run(arguments()), 0) << err.str();
    EXPECT_NE(trailer("Kevzor-4_102026rmob.TXT").find("[City]Moscow\n"), std::string::npos);
}

struct StoredFault {
    const char* line;    // in [rmob]
    const char* message; // after "<path>, "
};

class StoredStationFault : public StationReport, public testing::WithParamInterface<StoredFault> {};

TEST_P(StoredStationFault, IsRefusedNamingTheKey) {
    writeBytes(dir / "observ.inf", observatory + "[rmob]\n" + GetParam().line + "\n");
    EXPECT_EQ(run(arguments()), 1);
    EXPECT_EQ(err.str(),
              "radiometeor-report: ./observ.inf, " + std::string(GetParam().message) + "\n");
    EXPECT_TRUE(outputNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredStationFault,
    testing::Values(
        StoredFault{"code=RU 42",
                    "\"code\" of \"rmob\" is not a code of Latin letters, digits, \"-\", \"_\" and "
                    "\".\""},
        StoredFault{"code=Кевзор", "\"code\" of \"rmob\" is not a code of Latin letters, digits, "
                                   "\"-\", \"_\" and \".\""},
        StoredFault{"code=../RU", "\"code\" of \"rmob\" is not a code of Latin letters, digits, "
                                  "\"-\", \"_\" and \".\""},
        StoredFault{"country=Rus\tsia", "\"country\" of \"rmob\" holds a control character"},
        StoredFault{"city=Мос\x7Fква", "\"city\" of \"rmob\" holds a control character"},
        StoredFault{"remarks=a\x1B[31m", "\"remarks\" of \"rmob\" holds a control character"},
        StoredFault{"server=ftp://example.org",
                    "\"server\" of \"rmob\" is not a host name or address (with :PORT or not)"},
        StoredFault{"folder=in/../..",
                    "\"folder\" of \"rmob\" is not a folder (\".\" and \"..\" are not taken)"},
        StoredFault{"user=a:b", "\"user\" of \"rmob\" is not a login name (\":\" and \"@\" are not "
                                "taken)"}));

struct StoredTls {
    const char* what;
    std::string section; // after the observatory
    report::TlsUse tls;
};

class StoredTlsTest : public testing::TestWithParam<StoredTls> {};

// A station stored before "tls" existed went over TLS only when offered, and keeps doing so; a
// new one requires it.
TEST_P(StoredTlsTest, IsReadWithItsDefault) {
    const testsupport::TempDir dir;
    const std::string file = (dir / "observ.inf").string();
    writeBytes(file, observatory + GetParam().section);
    EXPECT_EQ(report::readStoredStation(file).ftp.tls, GetParam().tls) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredTlsTest,
    testing::Values(StoredTls{"a new station", "", report::TlsUse::required},
                    StoredTls{"an empty section", "[rmob]\n", report::TlsUse::required},
                    StoredTls{"a stored station", storedStation, report::TlsUse::ifOffered},
                    StoredTls{"a stored server alone", "[rmob]\nserver=ftp.example.org\n",
                              report::TlsUse::ifOffered},
                    StoredTls{"an empty key", storedStation + "tls=\n", report::TlsUse::ifOffered},
                    StoredTls{"required", storedStation + "tls=required\n",
                              report::TlsUse::required},
                    StoredTls{"if offered", "[rmob]\ntls=if-offered\n", report::TlsUse::ifOffered},
                    StoredTls{"never", storedStation + "tls=never\n", report::TlsUse::never}));

TEST_F(StationReport, AStoredTlsOfNoNameIsRefused) {
    writeBytes(dir / "observ.inf", observatory + storedStation + "tls=yes\n");
    EXPECT_EQ(run(arguments()), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: ./observ.inf, \"tls\" of \"rmob\" is none of "
                         "required, if-offered or never\n");
    EXPECT_TRUE(outputNames().empty());
}

TEST(StoredStation, IsSavedAndReadBackByteForByte) {
    const testsupport::TempDir dir;
    const std::string file = (dir / "observ.inf").string();
    writeBytes(file, observatory);
    report::StoredStation station;
    station.code = "RU0042";
    station.equipment.country = "Russia";
    station.equipment.city = "Москва \\ север";
    station.equipment.remarks = " blanks at both ends ";
    station.autoUpload = true;
    for (const report::TlsUse tls :
         {report::TlsUse::never, report::TlsUse::ifOffered, report::TlsUse::required}) {
        station.ftp = {"ftp.example.org:2121", "/in/RU0042", "kevzor", tls};
        report::saveStoredStation(file, station);
        EXPECT_EQ(report::readStoredStation(file), station) << report::tlsName(tls);
    }
    EXPECT_EQ(platform::readProfileString({platform::settingsFolderName, file}, "rmob", "tls", ""),
              "required");
    EXPECT_TRUE(readBytes(file).starts_with(observatory)) << "the observatory stays";
    EXPECT_EQ(platform::readProfileString({platform::settingsFolderName, file}, "rmob",
                                          "auto_upload", ""),
              "1");
}

TEST(StoredStation, ARefusedValueWritesNothing) {
    const testsupport::TempDir dir;
    const std::string file = (dir / "observ.inf").string();
    writeBytes(file, observatory);
    report::StoredStation station;
    station.equipment.country = "Russia";
    station.equipment.city = "two\nlines";
    try {
        report::saveStoredStation(file, station);
        ADD_FAILURE() << "saved";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(std::string(e.what()), file + ", \"city\" of \"rmob\" holds a line break");
    }
    EXPECT_EQ(readBytes(file), observatory);
}

// The command's --upload: the files written, then the pair sent; a failed send still leaves the
// files and the summary, and fails the command.
class CommandUpload : public StationReport {
protected:
    CommandUpload() {
        fs::create_directories(root / "in");
        writeBytes(home / ".netrc", "machine 127.0.0.1 login obs password secret\n");
        ::chmod((home / ".netrc").c_str(), 0600);
    }
    Args sendTo(const testsupport::FtpServer& server) const {
        return arguments(
            {"--upload", "--server", server.address(), "--folder", "in", "--user", "obs"});
    }

    testsupport::TempDir root;
    testsupport::HomeFolder home{"HOME"};
};

TEST_F(CommandUpload, SendsTheTxtAndTheJpg) {
    const testsupport::FtpServer server(root.path(), "good");
    ASSERT_EQ(run(sendTo(server)), 0) << err.str();
    for (const char* name : {"RU0042_102026rmob.TXT", "RU0042_102026.jpg"}) {
        EXPECT_EQ(readBytes(root / "in" / name), written(name)) << name;
    }
    EXPECT_FALSE(fs::exists(root / "in/RU0042_102026.csv"));
    EXPECT_TRUE(out.str().ends_with("Sent:            ftp://" + server.address() +
                                    "/in/RU0042_102026rmob.TXT\n"
                                    "                 ftp://" +
                                    server.address() + "/in/RU0042_102026.jpg\n"))
        << out.str();
}

// --tls over the stored station, which was stored before "tls" and goes over TLS when offered.
TEST_F(CommandUpload, TlsRequiredSendsNothingToAServerWithoutIt) {
    const testsupport::FtpServer server(root.path(), "good");
    EXPECT_EQ(run(with(sendTo(server), {"--tls", "required"})), 1);
    EXPECT_TRUE(err.str().starts_with("radiometeor-report: cannot send RU0042_102026rmob.TXT to "
                                      "ftp://" +
                                      server.address() +
                                      "/in/: the server offers no TLS, which tls=required asks "
                                      "for, so nothing was sent, not even the login ("))
        << err.str();
    EXPECT_TRUE(fs::is_empty(root / "in"));
    EXPECT_EQ(outputNames().size(), 3u) << "the files are written all the same";
}

TEST_F(CommandUpload, AFailedSendKeepsTheFilesAndFails) {
    const testsupport::FtpServer server(root.path(), "good");
    writeBytes(home / ".netrc", "machine 127.0.0.1 login obs password wrong\n");
    EXPECT_EQ(run(sendTo(server)), 1);
    EXPECT_EQ(err.str(), "radiometeor-report: cannot send RU0042_102026rmob.TXT to ftp://" +
                             server.address() +
                             "/in/: the server refused the login of \"obs\" (is the password for "
                             "this machine and login in .netrc right?)\n");
    EXPECT_EQ(outputNames().size(), 3u);
    EXPECT_NE(out.str().find("Written:"), std::string::npos);
    EXPECT_EQ(out.str().find("Sent:"), std::string::npos);
}

} // namespace
