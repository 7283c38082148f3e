// SPDX-License-Identifier: MIT
#include "report/command/options.h"

#include "command_line/arguments.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"
#include "platform/ut_time.h"
#include "report/reading/date_time_text.h"
#include "report/report_errors.h"
#include "report/station/observer_code.h"
#include "report/station/station_fields.h"
#include "report/station/tls_use.h"
#include "report/wording.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace report {
namespace {

Month monthValue(const std::string& text) {
    const auto year = platform::fixedDigits(text, 0, 4);
    const auto month = platform::fixedDigits(text, 5, 2);
    if (text.size() != 7 || text[4] != '-' || !year || !month || *month < 1 || *month > 12) {
        throw command_line::OptionError(say({"--month wants YYYY-MM, such as 2026-10, not \"%1\"",
                                             "--month ждёт ГГГГ-ММ, например 2026-10, а не «%1»"},
                                            {platform::shownText(text)}));
    }
    return {*year, *month};
}

ObservedInterval observedValue(const std::string& text) {
    const std::size_t slash = text.find('/');
    const auto from = localDateTime(std::string_view(text).substr(0, slash));
    const auto to = slash == std::string::npos
                        ? std::nullopt
                        : localDateTime(std::string_view(text).substr(slash + 1));
    if (!from || !to) {
        throw command_line::OptionError(say({"--observed wants FROM/TO in local time, such as "
                                             "2026-10-10T20:00/2026-10-11T02:00, not \"%1\"",
                                             "--observed ждёт ОТ/ДО по местному времени, например "
                                             "2026-10-10T20:00/2026-10-11T02:00, а не «%1»"},
                                            {text}));
    }
    // Fields read as UT order like the local times they are.
    if (platform::utInstant(*to) <= platform::utInstant(*from)) {
        throw command_line::OptionError(say({"--observed %1 ends before it begins",
                                             "--observed %1 кончается раньше, чем начинается"},
                                            {platform::shownText(text)}));
    }
    return {*from, *to};
}

CountMode countValue(const std::string& text) {
    if (text == "echoes") {
        return CountMode::echoes;
    }
    if (text == "registrations") {
        return CountMode::registrations;
    }
    if (text == "detections") {
        return CountMode::detections;
    }
    if (text == "reviewed") {
        return CountMode::reviewed;
    }
    throw command_line::OptionError(
        say({"--count wants echoes, registrations, detections or reviewed, not \"%1\"",
             "--count ждёт echoes, registrations, detections или reviewed, а не «%1»"},
            {platform::shownText(text)}));
}

// Whole minutes from 1 to `most`.
int minutesValue(std::string_view option, const std::string& text, int most) {
    int value = 0;
    const bool digitsOnly =
        !text.empty() && text.size() <= 4 &&
        std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c); });
    if (digitsOnly) {
        value = std::stoi(text);
    }
    if (!digitsOnly || value < 1 || value > most) {
        throw command_line::OptionError(
            say({"%1 wants whole minutes from 1 to %2, not \"%3\"",
                 "%1 ждёт целое число минут от 1 до %2, а не «%3»"},
                {option, std::to_string(most), platform::shownText(text)}));
    }
    return value;
}

// The text when it passes the check; else OptionError "<option> wants <what>, not "<text>"".
std::string checked(const char* option, bool (*valid)(std::string_view), const Wording& what,
                    const std::string& text) {
    if (!valid(text)) {
        throw command_line::OptionError(say({"%1 wants %2, not \"%3\"", "%1 ждёт %2, а не «%3»"},
                                            {option, say(what), platform::shownText(text)}));
    }
    return text;
}

// A bare name means the current folder here, not the settings folder.
std::string settingsValue(const std::string& text) {
    return text.find('/') == std::string::npos ? "./" + text : text;
}

// An equipment line over that of [rmob]: one line of text.
template <std::string Equipment::*field>
void equipmentValue(Options& options, std::string_view name, const std::string& value) {
    if (const LineFault fault = lineFault(value); fault == LineFault::lineBreak) {
        throw command_line::OptionError(
            say({"%1 may not hold a line break", "%1: перевод строки не допускается"}, {name}));
    } else if (fault != LineFault::none) {
        throw command_line::OptionError(say({"%1 %2", "%1: %2"}, {name, lineFaultText(fault)}));
    }
    options.equipment.*field = value;
}

using Option = command_line::Option<Options>;

constexpr std::array options{
    Option{"--month",
           [](Options& o, std::string_view, const std::string& v) { o.month = monthValue(v); }},
    Option{"--logs", [](Options& o, std::string_view, const std::string& v) { o.logsFolder = v; }},
    Option{"--out", [](Options& o, std::string_view, const std::string& v) { o.outFolder = v; }},
    Option{"--observer",
           [](Options& o, std::string_view, const std::string& v) {
               o.observerCode = checked("--observer", isObserverCode,
                                        {"a code of Latin letters, digits, \"-\", \"_\" and \".\"",
                                         "код из латинских букв, цифр, «-», «_» и «.»"},
                                        v);
           }},
    Option{"--tz", [](Options& o, std::string_view, const std::string& v) { o.timeZone = v; }},
    Option{"--count",
           [](Options& o, std::string_view, const std::string& v) { o.count = countValue(v); }},
    Option{"--min-coverage",
           [](Options& o, std::string_view name, const std::string& v) {
               o.minCoverage = minutesValue(name, v, mostMinCoverage);
           }},
    Option{"--max-gap", [](Options& o, std::string_view name,
                           const std::string& v) { o.maxGap = minutesValue(name, v, mostMaxGap); }},
    Option{.name = "--observed",
           .set = [](Options& o, std::string_view,
                     const std::string& v) { o.observed.push_back(observedValue(v)); },
           .repeatable = true},
    Option{"--settings", [](Options& o, std::string_view,
                            const std::string& v) { o.settingsFile = settingsValue(v); }},
    Option{"--server",
           [](Options& o, std::string_view, const std::string& v) {
               o.ftp.server = checked("--server", isServerName,
                                      {"a host name or address, \":PORT\" after it when not 21",
                                       "имя или адрес сервера, после него «:ПОРТ», если не 21"},
                                      v);
           }},
    Option{"--folder",
           [](Options& o, std::string_view, const std::string& v) {
               o.ftp.folder = checked("--folder", isServerFolder,
                                      {"a folder of the server, parts between \"/\" that are "
                                       "neither \".\" nor \"..\"",
                                       "папку на сервере, части между «/» — не «.» и не «..»"},
                                      v);
           }},
    Option{"--user",
           [](Options& o, std::string_view, const std::string& v) {
               o.ftp.user = checked(
                   "--user", isLoginName,
                   {"a login name without \":\" and \"@\"", "имя пользователя без «:» и «@»"}, v);
           }},
    Option{"--tls",
           [](Options& o, std::string_view, const std::string& v) {
               o.tls = tlsUse(v);
               if (!o.tls) {
                   throw command_line::OptionError(
                       say({"--tls wants %1, not \"%2\"", "--tls ждёт %1, а не «%2»"},
                           {tlsNames, platform::shownText(v)}));
               }
           }},
    Option{.name = "--compare", .flag = &Options::compare},
    Option{.name = "--showers", .flag = &Options::showers},
    Option{.name = "--png", .flag = &Options::png},
    Option{.name = "--upload", .flag = &Options::upload},
    Option{.name = "--publish-email", .flag = &Options::publishEmail},
    Option{"--country", equipmentValue<&Equipment::country>},
    Option{"--city", equipmentValue<&Equipment::city>},
    Option{"--frequencies", equipmentValue<&Equipment::frequencies>},
    Option{"--antenna", equipmentValue<&Equipment::antenna>},
    Option{"--antenna-azimuth", equipmentValue<&Equipment::antennaAzimuth>},
    Option{"--antenna-elevation", equipmentValue<&Equipment::antennaElevation>},
    Option{"--pre-amplifier", equipmentValue<&Equipment::preAmplifier>},
    Option{"--receiver", equipmentValue<&Equipment::receiver>},
    Option{"--observing-method", equipmentValue<&Equipment::observingMethod>},
    Option{"--remarks", equipmentValue<&Equipment::remarks>},
    Option{"--soft-ftp", equipmentValue<&Equipment::softFtp>},
    Option{"--email", equipmentValue<&Equipment::email>},
};

// The reading's faults in the language of the messages.
constexpr std::array faultWordings{
    Wording{command_line::unknownOption, "неизвестный параметр «%1» (см. --help)"},
    Wording{command_line::givenTwice, "%1 задан дважды"},
    Wording{command_line::needsValue, "%1 требует значения"},
    Wording{command_line::takesNoValue, "%1 не принимает значения"},
};

std::string sayFault(const char* english, std::string_view value) {
    const auto* wording = std::ranges::find(faultWordings, english, &Wording::english);
    return wording != faultWordings.end() ? say(*wording, {value})
                                          : command_line::inEnglish(english, value);
}

} // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options parsed;
    const std::vector<std::string> given =
        command_line::readArguments(arguments, {.options = options, .say = sayFault}, parsed);
    if (!parsed.help && !parsed.version && std::ranges::find(given, "--month") == given.end()) {
        throw command_line::OptionError(
            say({"--month is required, such as --month 2026-10 (see --help)",
                 "нужен --month, например --month 2026-10 (см. --help)"}));
    }
    return parsed;
}

std::string usageText() {
    const std::string count = countName(Options{}.count);
    const std::string newStationTls = tlsName(FtpTarget{}.tls);
    return R"(Usage: radiometeor-report --month YYYY-MM [options]

Turns a month of per-registration logs and observation journals into the
monthly hourly counts of the Radio Meteor Observing Bulletin, its colorgramme
picture (JPEG) and a CSV of the hours, and sends the first two by FTP.

An hour (UT) is observed when the journal's listening time covers at least
--min-coverage minutes of it. For a day without a journal, the hours that the
day's registrations span are observed, a gap of more than --max-gap minutes
between two of them ending a stretch. Other hours are "???".

  --month YYYY-MM       the UT month to report (required)
  --logs DIR            where the logs and journals are (default: the current
                        folder)
  --out DIR             where the files go, made when missing (default: the
                        current folder)
  --observer CODE       the code that starts the file names (default: "code" of
                        [rmob] in the settings, else the first word of the
                        observer's name, in Latin letters)
  --tz ZONE             the time zone of the logs, such as Europe/Berlin
                        (default: the system's)
  --count MODE          )" +
           count + R"( (default): the journal's echoes, each in the hour
                        of its press; for a day without a journal, registrations
                        at most one second apart count once;
                        registrations: every registration of the logs counts;
                        detections: the echoes of the detector's files
                        (Detections*.csv beside the logs);
                        reviewed: the echoes of either count marked "echo"
                        in the review files (Review*.csv, written in the
                        program's Вид -> События), once each
  --min-coverage MIN    minutes of listening that make an hour observed, 1 to )" +
           std::to_string(mostMinCoverage) + R"(
                        (default: )" +
           std::to_string(defaultMinCoverage) + R"()
  --max-gap MIN         for days without a journal: the longest gap between
                        registrations within one stretch, 1 to )" +
           std::to_string(mostMaxGap) + " (default: " + std::to_string(defaultMaxGap) + R"()
  --observed FROM/TO    local times observed besides those the files show, such
                        as 2026-10-10T20:00/2026-10-11T02:00; may be repeated
  --compare             also print, for every observed hour, the observer's
                        echoes beside the detector's, those reviewed as echoes,
                        the echoes the detector missed and its false ones
  --showers             also print, for every observed day, the meteor showers
                        active on it with their peaks and, for every observed
                        hour, its count against the station's background (the
                        median of the same UT hour over the 14 observed days
                        before, shower peaks left out) and the radiants'
                        elevation at the observatory; the CSV gains the
                        columns background and showers
  --settings FILE       the settings file to read the observatory and the
                        station ([rmob]) from (default: )" +
           platform::settingsFileName + R"( in the
                        program's settings folder)
  --country, --city, --frequencies, --antenna, --antenna-azimuth,
  --antenna-elevation, --pre-amplifier, --receiver, --observing-method,
  --remarks, --soft-ftp, --email TEXT
                        the other lines of the monthly file, over those of
                        [rmob] ("-" when given by neither; the city defaults
                        to the observatory's place name, the observing method
                        to the count's, the software to this program)
  --publish-email       write the e-mail into [E] of the monthly file, which the
                        network publishes (also publish_email=1 in [rmob]);
                        without it [E] is "-"
  --png                 the colorgramme also as <CODE>_<MMYYYY>rmob.png
  --upload              send the TXT and the JPG by FTP to the server, folder
                        and user of [rmob]; the password is read from ~/.netrc,
                        which no one else may read
  --server HOST[:PORT], --folder PATH, --user NAME
                        the FTP server, its folder and the login, over [rmob]
  --tls WHEN            required: the send goes over TLS or not at all (the
                        login is not sent to a server without it); if-offered:
                        over TLS when the server offers it, else in the clear;
                        never: plain FTP (default: "tls" of [rmob], else
                        )" +
           newStationTls + R"( for a new station)
  --help                this text
  --version             the program's version
)";
}

} // namespace report
