// SPDX-License-Identifier: MIT
#include "report/command/options.h"

#include "command_line/faults.h"

#include <functional>
#include <gtest/gtest.h>

using report::CountMode;
using report::Options;
using report::parseOptions;

namespace {

using Args = std::vector<std::string>;

struct ValidCase {
    const char* what;
    Args arguments;
    std::function<bool(const Options&)> holds;
};

class ValidOptionsTest : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidOptionsTest, AreRead) {
    const ValidCase& c = GetParam();
    EXPECT_TRUE(c.holds(parseOptions(c.arguments))) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Options, ValidOptionsTest,
    testing::Values(
        ValidCase{"defaults",
                  {"--month", "2026-10"},
                  [](const Options& o) {
                      return o.month == report::Month{2026, 10} && o.logsFolder == "." &&
                             o.outFolder == "." && o.observerCode.empty() && o.timeZone.empty() &&
                             o.count == CountMode::echoes && o.observed.empty() &&
                             o.settingsFile == "observ.inf" && o.equipment.country.empty();
                  }},
        ValidCase{"name=value",
                  {"--month=2026-12", "--logs=a b", "--out=c"},
                  [](const Options& o) {
                      return o.month == report::Month{2026, 12} && o.logsFolder == "a b" &&
                             o.outFolder == "c";
                  }},
        ValidCase{"count, zone, code",
                  {"--count", "registrations", "--tz", "Europe/Berlin", "--observer", "RU-Kev_4.1",
                   "--month", "2026-01"},
                  [](const Options& o) {
                      return o.count == CountMode::registrations && o.timeZone == "Europe/Berlin" &&
                             o.observerCode == "RU-Kev_4.1";
                  }},
        ValidCase{"the reviewed echoes, compared",
                  {"--month", "2026-10", "--count", "reviewed", "--compare"},
                  [](const Options& o) { return o.count == CountMode::reviewed && o.compare; }},
        ValidCase{"observed intervals, repeated, with and without seconds",
                  {"--month", "2026-10", "--observed", "2026-10-10T20:00/2026-10-11T02:00",
                   "--observed", "2026-10-12T20:00:30/2026-10-12T20:00:31"},
                  [](const Options& o) {
                      return o.observed.size() == 2 && o.observed[0].from.day == 10 &&
                             o.observed[0].from.hour == 20 && o.observed[0].to.day == 11 &&
                             o.observed[0].to.hour == 2 && o.observed[1].from.second == 30 &&
                             o.observed[1].to.second == 31;
                  }},
        ValidCase{"a bare settings name is in the current folder",
                  {"--month", "2026-10", "--settings", "station.inf"},
                  [](const Options& o) { return o.settingsFile == "./station.inf"; }},
        ValidCase{"a settings path stays",
                  {"--month", "2026-10", "--settings", "/etc/observ.inf"},
                  [](const Options& o) { return o.settingsFile == "/etc/observ.inf"; }},
        ValidCase{"the trailer's texts",
                  {"--month", "2026-10", "--country", "Russia", "--antenna-azimuth", "45",
                   "--email", "kevzor@example.org", "--remarks", ""},
                  [](const Options& o) {
                      return o.equipment.country == "Russia" &&
                             o.equipment.antennaAzimuth == "45" &&
                             o.equipment.email == "kevzor@example.org" &&
                             o.equipment.remarks.empty();
                  }},
        ValidCase{"the flags are off unless given",
                  {"--month", "2026-10"},
                  [](const Options& o) { return !o.png && !o.upload && !o.now; }},
        ValidCase{"the flags take no value",
                  {"--png", "--month", "2026-10", "--upload"},
                  [](const Options& o) { return o.png && o.upload; }},
        ValidCase{"the city and the FTP target",
                  {"--month", "2026-10", "--city", "Тверь", "--server", "ftp.example.org:2121",
                   "--folder", "/in/RU", "--user", "kevzor"},
                  [](const Options& o) {
                      return o.equipment.city == "Тверь" &&
                             o.ftp == report::FtpTarget{"ftp.example.org:2121", "/in/RU", "kevzor"};
                  }},
        ValidCase{"TLS when asked",
                  {"--month", "2026-10", "--tls", "if-offered"},
                  [](const Options& o) { return o.tls == report::TlsUse::ifOffered; }},
        ValidCase{"TLS as stored unless asked",
                  {"--month", "2026-10"},
                  [](const Options& o) { return !o.tls; }},
        ValidCase{"servers by address",
                  {"--month", "2026-10", "--server", "[::1]:21"},
                  [](const Options& o) { return o.ftp.server == "[::1]:21"; }},
        ValidCase{"help needs no month", {"--help"}, [](const Options& o) { return o.help; }},
        ValidCase{"the version needs no month", {"--version"}, [](const Options& o) {
                      return o.version && !o.help;
                  }}));

struct ErrorCase {
    Args arguments;
    std::string message;
};

std::string wantsInterval(const std::string& text) {
    return "--observed wants FROM/TO in local time, such as 2026-10-10T20:00/2026-10-11T02:00, "
           "not \"" +
           text + "\"";
}

class OptionErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(OptionErrorTest, NamesTheFault) {
    const ErrorCase& c = GetParam();
    try {
        parseOptions(c.arguments);
        ADD_FAILURE() << "accepted: " << testing::PrintToString(c.arguments);
    } catch (const command_line::OptionError& e) {
        EXPECT_EQ(e.what(), c.message) << testing::PrintToString(c.arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OptionErrorTest,
    testing::Values(
        ErrorCase{{}, "--month is required, such as --month 2026-10 (see --help)"},
        ErrorCase{{"--logs", "x"}, "--month is required, such as --month 2026-10 (see --help)"},
        ErrorCase{{"--month"}, "--month needs a value"},
        ErrorCase{{"--month", "2026-13"},
                  "--month wants YYYY-MM, such as 2026-10, not \"2026-13\""},
        ErrorCase{{"--month", "2026-1"}, "--month wants YYYY-MM, such as 2026-10, not \"2026-1\""},
        ErrorCase{{"--month", "26-10"}, "--month wants YYYY-MM, such as 2026-10, not \"26-10\""},
        ErrorCase{{"--month", "2026-10", "--month", "2026-11"}, "--month is given twice"},
        ErrorCase{{"--month", "2026-10", "--frobnicate"},
                  "unknown option \"--frobnicate\" (see --help)"},
        ErrorCase{{"2026-10"}, "unknown option \"2026-10\" (see --help)"},
        ErrorCase{{"--month", "2026\x1b[2J"},
                  "--month wants YYYY-MM, such as 2026-10, not \"2026\\x1b[2J\""},
        ErrorCase{{"--month", "2026-10",
                   "--\xc2\x9b"
                   "31m"},
                  "unknown option \"--\\xc2\\x9b31m\" (see --help)"},
        ErrorCase{{"--month", "2026-10", "--tls", "yes"},
                  "--tls wants required, if-offered or never, not \"yes\""},
        ErrorCase{{"--month", "2026-10", "--tls", "Required"},
                  "--tls wants required, if-offered or never, not \"Required\""},
        ErrorCase{{"--month", "2026-10", "--count", "meteors"},
                  "--count wants echoes, registrations, detections or reviewed, not \"meteors\""},
        ErrorCase{{"--month", "2026-10", "--observer", "Кевзор"},
                  "--observer wants a code of Latin letters, digits, \"-\", \"_\" and \".\", "
                  "not \"Кевзор\""},
        ErrorCase{{"--month", "2026-10", "--observer", "a/b"},
                  "--observer wants a code of Latin letters, digits, \"-\", \"_\" and \".\", "
                  "not \"a/b\""},
        ErrorCase{{"--month", "2026-10", "--observed", "2026-10-10T20:00"},
                  wantsInterval("2026-10-10T20:00")},
        ErrorCase{{"--month", "2026-10", "--observed", "2026-10-10 20:00/2026-10-11T02:00"},
                  wantsInterval("2026-10-10 20:00/2026-10-11T02:00")},
        ErrorCase{{"--month", "2026-10", "--observed", "2026-02-29T20:00/2026-03-01T02:00"},
                  wantsInterval("2026-02-29T20:00/2026-03-01T02:00")},
        ErrorCase{{"--month", "2026-10", "--observed", "2026-10-11T02:00/2026-10-11T02:00"},
                  "--observed 2026-10-11T02:00/2026-10-11T02:00 ends before it begins"},
        ErrorCase{{"--month", "2026-10", "--remarks", "two\nlines"},
                  "--remarks may not hold a line break"},
        ErrorCase{{"--month", "2026-10", "--city", "Тверь\t2"}, "--city holds a control character"},
        ErrorCase{{"--month", "2026-10", "--country", "Russia\xFF"},
                  "--country is not valid UTF-8"},
        ErrorCase{{"--month", "2026-10", "--upload=yes"}, "--upload takes no value"},
        ErrorCase{{"--month", "2026-10", "--png", "--png"}, "--png is given twice"},
        ErrorCase{{"--month", "2026-10", "--server", "ftp://ftp.example.org"},
                  "--server wants a host name or address, \":PORT\" after it when not 21, not "
                  "\"ftp://ftp.example.org\""},
        ErrorCase{{"--month", "2026-10", "--server", "example.org:70000"},
                  "--server wants a host name or address, \":PORT\" after it when not 21, not "
                  "\"example.org:70000\""},
        ErrorCase{{"--month", "2026-10", "--folder", "in/../etc"},
                  "--folder wants a folder of the server, parts between \"/\" that are neither "
                  "\".\" nor \"..\", not \"in/../etc\""},
        ErrorCase{{"--month", "2026-10", "--user", "kevzor@example.org"},
                  "--user wants a login name without \":\" and \"@\", not "
                  "\"kevzor@example.org\""}));

TEST(Usage, NamesEveryOption) {
    const std::string usage = report::usageText();
    for (const char* option : {"--month",
                               "--logs",
                               "--out",
                               "--observer",
                               "--tz",
                               "--count",
                               "--observed",
                               "--settings",
                               "--country",
                               "--frequencies",
                               "--antenna",
                               "--antenna-azimuth",
                               "--antenna-elevation",
                               "--pre-amplifier",
                               "--receiver",
                               "--observing-method",
                               "--remarks",
                               "--soft-ftp",
                               "--email",
                               "--city",
                               "--png",
                               "--upload",
                               "--server",
                               "--folder",
                               "--user",
                               "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
