// SPDX-License-Identifier: MIT
#include "detect/command/options.h"

#include "command_line/arguments.h"
#include "detect/audio_settings.h"
#include "detect/detector_settings.h"
#include "detect/errors.h"
#include "detect/iq_analysis.h"
#include "detect/recording.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace detect::command {
namespace {

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// What follows the time: nothing, "Z", or an offset. False when it is none of them.
bool readOffset(const std::string& text, std::size_t at, StartTime& start) {
    if (at == text.size()) {
        return true;
    }
    if (text.substr(at) == "Z") {
        start.offsetSeconds = 0;
        return true;
    }
    if (text[at] != '+' && text[at] != '-') {
        return false;
    }
    const bool colon = text.size() == at + 6 && text[at + 3] == ':';
    const auto hours = platform::fixedDigits(text, at + 1, 2);
    const auto minutes = platform::fixedDigits(text, at + (colon ? 4 : 3), 2);
    if ((!colon && text.size() != at + 5) || !hours || !minutes || *hours > 23 || *minutes > 59) {
        return false;
    }
    start.offsetSeconds = (text[at] == '-' ? -1 : 1) * (*hours * 3600 + *minutes * 60);
    return true;
}

std::optional<StartTime> startTime(const std::string& text) {
    StartTime start;
    start.text = text;
    const auto year = platform::fixedDigits(text, 0, 4);
    const auto month = platform::fixedDigits(text, 5, 2);
    const auto day = platform::fixedDigits(text, 8, 2);
    const auto hour = platform::fixedDigits(text, 11, 2);
    const auto minute = platform::fixedDigits(text, 14, 2);
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || !year || !month || !day || !hour || !minute || *month < 1 ||
        *month > 12 || *day < 1 || *day > daysIn(*year, *month) || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    start.year = *year;
    start.month = *month;
    start.day = *day;
    start.hour = *hour;
    start.minute = *minute;
    std::size_t at = 16;
    if (at < text.size() && text[at] == ':') {
        const auto second = platform::fixedDigits(text, at + 1, 2);
        if (!second || *second > 59) {
            return std::nullopt;
        }
        start.second = *second;
        at += 3;
        if (at < text.size() && text[at] == '.') {
            // Any number of digits: the first three are the milliseconds, the rest is dropped.
            std::size_t end = at + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
                ++end;
            }
            if (end == at + 1) {
                return std::nullopt;
            }
            std::string ms = text.substr(at + 1, std::min<std::size_t>(end - at - 1, 3));
            ms.resize(3, '0');
            start.millisecond = *platform::fixedDigits(ms, 0, 3);
            at = end;
        }
    }
    if (!readOffset(text, at, start)) {
        return std::nullopt;
    }
    return start;
}

Band bandValue(const std::string& text) {
    try {
        return parseBand(text);
    } catch (const BandError& e) {
        throw command_line::OptionError(std::string("--band: ") + e.what());
    }
}

double thresholdValue(const std::string& text) {
    try {
        return parseThresholdDb(text, "--threshold-db");
    } catch (const SettingError& e) {
        throw command_line::OptionError(e.what());
    }
}

// A frequency or a rate in Hz: a plain positive number.
double hertzValue(std::string_view name, const std::string& text) {
    const auto value = platform::plainDecimal(text);
    if (!value || *value <= 0) {
        throw command_line::OptionError(std::string(name) +
                                        " wants hertz, a number above 0 such as " +
                                        (name == "--rate" ? "2048000" : "143050000") + ", not \"" +
                                        platform::shownText(text) + "\"");
    }
    return *value;
}

IqOptions& iqOf(Options& options) {
    if (!options.iq) {
        options.iq.emplace();
        options.iq->beaconHz = defaultBeaconHz;
    }
    return *options.iq;
}

IqFormat formatValue(const std::string& text) {
    if (text == "u8") {
        return IqFormat::unsigned8;
    }
    if (text == "s16") {
        return IqFormat::signed16;
    }
    throw command_line::OptionError("--iq-format wants u8 or s16, not \"" +
                                    platform::shownText(text) + "\"");
}

using Option = command_line::Option<Options>;

constexpr std::array rules{
    Option{"--start",
           [](Options& o, std::string_view, const std::string& v) { o.start = parseStartTime(v); }},
    Option{"--band",
           [](Options& o, std::string_view, const std::string& v) { o.band = bandValue(v); }},
    Option{"--threshold-db", [](Options& o, std::string_view,
                                const std::string& v) { o.thresholdDb = thresholdValue(v); }},
    Option{"--out", [](Options& o, std::string_view, const std::string& v) { o.outFolder = v; }},
    Option{"--tz", [](Options& o, std::string_view, const std::string& v) { o.timeZone = v; }},
    Option{"--evidence",
           [](Options& o, std::string_view, const std::string& v) {
               if (v.empty()) {
                   throw command_line::OptionError("--evidence wants a folder");
               }
               o.evidenceFolder = v;
           }},
    Option{"--calibrate",
           [](Options& o, std::string_view, const std::string& v) {
               if (v.empty()) {
                   throw command_line::OptionError("--calibrate wants a folder");
               }
               o.calibrateFolder = v;
           }},
    Option{"--save", nullptr, &Options::save},
    Option{"--iq",
           [](Options& o, std::string_view, const std::string& v) { iqOf(o).recording = v; }},
    Option{"--center", [](Options& o, std::string_view name,
                          const std::string& v) { iqOf(o).centreHz = hertzValue(name, v); }},
    Option{"--beacon", [](Options& o, std::string_view name,
                          const std::string& v) { iqOf(o).beaconHz = hertzValue(name, v); }},
    Option{"--rate", [](Options& o, std::string_view name,
                        const std::string& v) { iqOf(o).sampleRate = hertzValue(name, v); }},
    Option{"--iq-format", [](Options& o, std::string_view,
                             const std::string& v) { iqOf(o).format = formatValue(v); }},
};

void recordingValue(Options& options, const std::string& argument) {
    if (!options.recording.empty()) {
        throw command_line::OptionError("one recording at a time, not \"" +
                                        platform::shownText(options.recording) + "\" and \"" +
                                        platform::shownText(argument) + "\"");
    }
    options.recording = argument;
}

} // namespace

StartTime parseStartTime(const std::string& text) {
    if (const auto start = startTime(text)) {
        return *start;
    }
    throw command_line::OptionError(
        "--start wants the recording's first moment in ISO 8601, such as "
        "2026-10-10T21:00:00Z, 2026-10-10T23:00:00+02:00 or, in the zone of --tz, "
        "2026-10-10T23:00:00; not \"" +
        platform::shownText(text) + "\"");
}

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    const std::vector<std::string> given =
        command_line::readArguments(arguments, {rules, recordingValue}, options);
    if (options.help || options.version) {
        return options;
    }
    if (!options.calibrateFolder.empty()) {
        for (const char* other : {"--start", "--threshold-db", "--out", "--evidence", "--tz",
                                  "--iq", "--center", "--beacon", "--rate", "--iq-format"}) {
            if (std::ranges::find(given, other) != given.end()) {
                throw command_line::OptionError(std::string("--calibrate reads the kept sound "
                                                            "and the logs of a folder, without ") +
                                                other);
            }
        }
        if (!options.recording.empty()) {
            throw command_line::OptionError("--calibrate reads the kept sound of a folder, not "
                                            "the recording \"" +
                                            platform::shownText(options.recording) + "\"");
        }
        return options;
    }
    if (options.save) {
        throw command_line::OptionError("--save goes with --calibrate");
    }
    if (options.iq) {
        if (options.iq->recording.empty()) {
            throw command_line::OptionError(
                "--center, --beacon, --rate and --iq-format are for an IQ recording: which? "
                "(--iq FILE)");
        }
        if (!options.recording.empty()) {
            throw command_line::OptionError(
                "one recording at a time, not \"" + platform::shownText(options.recording) +
                "\" and --iq \"" + platform::shownText(options.iq->recording) + "\"");
        }
        if (options.band) {
            throw command_line::OptionError(
                "--band is the band of a receiver's audio; an IQ recording's is the beacon ± " +
                platform::shortestText(IqAnalysis::dopplerLimitHz) + " Hz");
        }
        if (!options.evidenceFolder.empty()) {
            throw command_line::OptionError(
                "--evidence cuts the clips from a receiver's audio, not from an IQ recording");
        }
    } else if (options.recording.empty()) {
        throw command_line::OptionError("which recording? (see --help)");
    }
    if (std::ranges::find(given, "--start") == given.end()) {
        throw command_line::OptionError(
            "--start is required: when the recording began, such as --start "
            "2026-10-10T21:00:00Z (see --help)");
    }
    return options;
}

std::string usageText() {
    const std::string band = bandText(Band{});
    const std::string threshold = platform::shortestText(DetectorSettings{}.thresholdDb);
    const std::string lowest = platform::shortestText(lowestThresholdDb);
    const std::string doppler = platform::shortestText(IqAnalysis::dopplerLimitHz);
    return R"(Usage: radiometeor-detect RECORDING --start TIME [options]
       radiometeor-detect --calibrate FOLDER [--band LOW:HIGH] [--save]
       radiometeor-detect --iq FILE --start TIME [--center HZ] [--beacon HZ]
                          [--rate HZ] [options]

Counts the meteor echoes in a recording of the receiver's audio (WAV, FLAC and
the other formats libsndfile reads, at )" +
           std::to_string(Recording::lowestRate) + " to " + std::to_string(Recording::highestRate) +
           R"( Hz) or of a radio's IQ,
and writes them, a row each, to the detections file of their local date,
Detections{year}_{month}_{day}.csv. An IQ recording's echoes are the beacon's:
its band is the beacon ± )" +
           doppler + R"( Hz, and each echo's row has its Doppler shift and
drift.

  --start TIME          when the recording began, in ISO 8601: 2026-10-10T21:00:00Z
                        (UT), 2026-10-10T23:00:00+02:00, or without an offset in the
                        zone of --tz; the seconds and their fraction
                        (2026-10-10T21:00:00.5Z) may be left out
  --band LOW:HIGH       the band of the echoes' tone in Hz (default: [audio] band
                        of the settings, else )" +
           band + R"()
  --threshold-db DB     how far above the noise an echo must rise, in dB of its
                        tone over the noise in 50 Hz (default: [audio] threshold_db
                        of the settings, else )" +
           threshold + R"(); below )" + lowest + R"( it acts as )" + lowest + R"(
  --out DIR             where the detections files go (default: the current folder)
  --tz ZONE             the local time zone, such as Europe/Berlin (default: the
                        system's)
  --evidence DIR        also write each echo's evidence into DIR: its sound from 1 s
                        before its start to 2 s after it (WAV) and the spectrogram
                        of the same stretch (PNG), named by its start in UT, such as
                        2026-10-10T21-03-04.123Z.wav
  --calibrate FOLDER    instead of a recording: run the detector over the sound kept
                        in FOLDER (Sound*.flac) and print the band and the threshold
                        at which it agrees best with the observer's echoes of the
                        journals there (the verdicts of Review*.csv where there are
                        any), with its recall and false echoes an hour; --band keeps
                        that band and chooses the threshold alone
  --save                with --calibrate: write the band and the threshold into
                        [audio] of the settings
  --iq FILE             an IQ recording instead of audio: raw pairs of bytes (.cu8,
                        as the dongles' tool writes them) or of 16-bit samples
                        (.cs16), or a two-channel WAV or FLAC file (I, then Q)
  --center HZ           the frequency the radio was tuned to (default: the WAV
                        file's auxi chunk; raw pairs need it)
  --beacon HZ           the beacon's frequency (default: )" +
           platform::shortestText(defaultBeaconHz) + R"()
  --rate HZ             complex samples a second (default: the file's header; raw
                        pairs need it)
  --iq-format u8|s16    the raw pairs' kind, when the name's ending does not say
  --help                this text
  --version             the program's version
)";
}

} // namespace detect::command
