// SPDX-License-Identifier: MIT
#include "detect/command/options.h"
#include "detect/command/progress_bar.h"
#include "detect/command/run_detect.h"
#include "detect/detector_settings.h"
#include "platform/plain_number.h"
#include "support/c_locale.h"
#include "support/config_home.h"
#include "support/echo_signal.h"
#include "support/fault_causes.h"
#include "support/iq_signal.h"
#include "support/temp_dir.h"
#include "version/version.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>

using testsupport::readBytes;

namespace {

// A recording of the tests' making, through libsndfile: WAV or FLAC, 16-bit mono.
void writeRecording(const std::filesystem::path& path, int format, int sampleRate,
                    testsupport::EchoSignal signal, double seconds) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<std::int16_t> pcm = signal.pcm16(seconds);
    sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(file);
}

// A 16-bit mono WAV file made byte by byte, so that its header may say what no writer would: a
// rate and a length of data (in bytes) of the caller's choosing.
std::string wavBytes(std::uint32_t sampleRate, const std::vector<std::int16_t>& pcm,
                     std::uint32_t dataBytes) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    bytes += "RIFF";
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // one channel
    put(sampleRate, 4);
    put(sampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    bytes.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
    return bytes;
}

std::uint32_t bytesOf(const std::vector<std::int16_t>& pcm) {
    return static_cast<std::uint32_t>(pcm.size() * 2);
}

testsupport::EchoSignal echoesAt(std::initializer_list<double> starts, int sampleRate = 48000) {
    testsupport::EchoSignal signal(sampleRate, 0.01, 11);
    for (const double start : starts) {
        signal.add(testsupport::ToneEcho{start, 1000, 25, 0.2});
    }
    return signal;
}

// The seconds of the minute of a row's UT start.
double secondsOf(const std::string& row) {
    return std::stod(row.substr(17, 6));
}

// The Doppler of each row after the header; each row's peak_hz its tone's radio frequency,
// the beacon's and its Doppler, and its drift near nothing (the echoes are trails).
std::vector<double> dopplerOfRows(const std::string& rows, double beaconHz) {
    std::istringstream lines(rows);
    std::string line;
    std::getline(lines, line);
    std::vector<double> doppler;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        EXPECT_EQ(fields.size(), 7U) << line;
        if (fields.size() == 7) {
            doppler.push_back(std::stod(fields[5]));
            EXPECT_NEAR(std::stod(fields[3]), beaconHz + doppler.back(), 0.11) << line;
            EXPECT_NEAR(std::stod(fields[6]), 0, 60) << line;
        }
    }
    return doppler;
}

// A dongle's recording: the beacon 20 kHz above the centre, two echoes either side of it.
void writeDongleRecording(const std::filesystem::path& path) {
    testsupport::IqSignal signal(250000, 20000, 0.05, 4);
    signal.add(testsupport::ToneEcho{2, 240, 20, 0.3});
    signal.add(testsupport::ToneEcho{5, -380, 20, 0.3});
    const auto bytes = signal.bytes(detect::IqFormat::unsigned8, 8);
    testsupport::writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

class DetectCommand : public testing::Test {
protected:
    Outcome run(std::vector<std::string> arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = detect::command::runDetect(arguments, out, err, false);
        return {status, out.str(), err.str()};
    }

    testsupport::TempCurrentDir dir_;
    testsupport::ConfigHome home_{dir_.path() / "config"};
};

TEST_F(DetectCommand, VersionIsTheProgramsNameAndVersionAndNeedsNoRecording) {
    const Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("radiometeor-detect ") + radiometeor::version + "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(DetectCommand, WritesTheEchoesOfAWavAndAFlacRecording) {
    for (const auto& [name, format] :
         {std::pair{"night.wav", SF_FORMAT_WAV}, std::pair{"night.flac", SF_FORMAT_FLAC}}) {
        writeRecording(dir_ / name, format, 48000, echoesAt({3, 7.5}), 10);
        const Outcome r = run({name, "--start", "2026-10-10T23:59:55+02:00", "--tz",
                               "Europe/Berlin", "--out", std::string("out-") + name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Echoes:          2\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("By hour:         2026-10-10 21 h UT  1\n"
                             "                 2026-10-10 22 h UT  1\n"),
                  std::string::npos)
            << r.out;
        // 23:59:58 local is on the 10th, 00:00:02.5 on the 11th.
        const std::string before =
            readBytes(dir_ / ("out-" + std::string(name)) / "Detections2026_10_10.csv");
        const std::string after =
            readBytes(dir_ / ("out-" + std::string(name)) / "Detections2026_10_11.csv");
        const std::string header = "utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n";
        ASSERT_TRUE(before.starts_with(header + "2026-10-10T21:59:5")) << before;
        ASSERT_TRUE(after.starts_with(header + "2026-10-10T22:00:0")) << after;
        EXPECT_NEAR(secondsOf(before.substr(header.size())), 58, 0.05) << before;
        EXPECT_NEAR(secondsOf(after.substr(header.size())), 2.5, 0.05) << after;
    }
}

TEST_F(DetectCommand, TakesBandAndThresholdFromTheSettingsUnlessGiven) {
    writeRecording(dir_ / "r.wav", SF_FORMAT_WAV, 48000, echoesAt({3}), 6);
    std::filesystem::create_directories(home_.folder());
    testsupport::writeBytes(home_.file(), "[audio]\nband=1200:1500\nthreshold_db=12\n");
    const Outcome fromSettings = run({"r.wav", "--start", "2026-10-10T00:00Z"});
    EXPECT_NE(fromSettings.out.find("Band:            1200:1500 Hz\n"
                                    "Threshold:       12 dB\n"
                                    "Echoes:          0\n"),
              std::string::npos)
        << fromSettings.out;
    const Outcome given = run({"r.wav", "--start", "2026-10-10T00:00Z", "--band", "900:1100"});
    EXPECT_NE(given.out.find("Band:            900:1100 Hz\n"
                             "Threshold:       12 dB\n"
                             "Echoes:          1\n"),
              std::string::npos)
        << given.out;
}

// The live count writes from the program, where Qt has set the C library's locale from the
// environment; the command's numbers must not follow it either.
TEST_F(DetectCommand, WritesPointsUnderTheLocaleQtSets) {
    writeRecording(dir_ / "r.wav", SF_FORMAT_WAV, 48000, echoesAt({3}), 6);
    const testsupport::EnvironmentCLocale russian("ru_RU.UTF-8");
    ASSERT_TRUE(russian.inForce())
        << "the locale ru_RU.UTF-8 is missing (scripts/test.sh makes it)";
    const Outcome r = run({"r.wav", "--start", "2026-10-10T00:00Z", "--threshold-db", "10.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Length:          6.0 s\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Threshold:       10.5 dB\n"), std::string::npos) << r.out;
    const std::string rows = readBytes(dir_ / "Detections2026_10_10.csv");
    const std::string row = rows.substr(rows.find('\n') + 1);
    ASSERT_TRUE(row.starts_with("2026-10-10T00:00:0")) << rows;
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 6) << rows;
    EXPECT_EQ(std::count(row.begin(), row.end(), '.'), 4) << rows;
}

// --help names the defaults the command takes when neither the options nor the settings give
// them.
TEST_F(DetectCommand, TheHelpNamesTheDefaultsTheCommandTakes) {
    writeRecording(dir_ / "r.wav", SF_FORMAT_WAV, 48000, echoesAt({}), 1);
    const Outcome help = run({"--help"});
    const Outcome used = run({"r.wav", "--start", "2026-10-10T00:00Z"});
    ASSERT_EQ(used.status, 0) << used.err;
    const auto after = [&used](const std::string& label) {
        const std::size_t at = used.out.find(label);
        return at == std::string::npos
                   ? "<no " + label + ">"
                   : used.out.substr(at + 17, used.out.find(' ', at + 17) - at - 17);
    };
    const std::string threshold = after("Threshold:");
    const std::string band = after("Band:");
    EXPECT_EQ(threshold, platform::shortestText(detect::DetectorSettings{}.thresholdDb));
    const std::string lowest = platform::shortestText(detect::lowestThresholdDb);
    EXPECT_NE(help.out.find("threshold_db\n                        of the settings, else " +
                            threshold + "); below " + lowest + " it acts as " + lowest + "\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("band\n                        of the settings, else " + band + ")\n"),
              std::string::npos)
        << help.out;
}

// A file cut short: what is there is read and written, and the command says how much that was.
TEST_F(DetectCommand, ARecordingCutShortIsReadAsFarAsItGoesWithAWarning) {
    const std::vector<std::int16_t> pcm = echoesAt({3}).pcm16(6);
    testsupport::writeBytes(dir_ / "cut.wav", wavBytes(48000, pcm, 1200 * 48000 * 2));
    writeRecording(dir_ / "whole.flac", SF_FORMAT_FLAC, 48000, echoesAt({3}), 20);
    const std::string flac = readBytes(dir_ / "whole.flac");
    testsupport::writeBytes(dir_ / "cut.flac", flac.substr(0, flac.size() / 3));
    for (const auto& [name, announced] :
         {std::pair{"cut.wav", "1200.0"}, std::pair{"cut.flac", "20.0"}}) {
        const Outcome r =
            run({name, "--start", "2026-10-10T00:00Z", "--out", name + std::string("-out")});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        const std::string warning =
            "radiometeor-detect: warning: the recording \"" + std::string(name) + "\" ends after ";
        ASSERT_TRUE(r.err.starts_with(warning)) << r.err;
        const double read = std::stod(r.err.substr(warning.size()));
        EXPECT_NE(r.err.find(" s of the " + std::string(announced) + " s its header announces"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.err.ends_with("; the echoes of what is there are written\n")) << r.err;
        EXPECT_NE(r.out.find("Length:          " + platform::fixedText(read, 1) + " s\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Echoes:          1\n"), std::string::npos) << name << ": " << r.out;
    }
    // The WAV's six seconds are all there is.
    EXPECT_NE(run({"cut.wav", "--start", "2026-10-10T00:00Z"}).err.find("ends after 6.0 s"),
              std::string::npos);
}

// On a full disk the command says so and leaves no file: not an empty one without its header.
TEST_F(DetectCommand, AFullDiskLeavesNothingButTheError) {
    writeRecording(dir_ / "r.wav", SF_FORMAT_WAV, 48000, echoesAt({3}), 6);
    if (!testsupport::canMakeHere(testsupport::FaultCause::FullDisk)) {
        return;
    }
    const testsupport::TinyTmpfs disk(dir_ / "disk");
    disk.fill();
    const Outcome r = run({"r.wav", "--start", "2026-10-10T00:00Z", "--out", disk.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "radiometeor-detect: Cannot write file \"" +
                         (disk.path() / "Detections2026_10_10.csv").string() +
                         "\". No space left on device\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "Detections2026_10_10.csv"));
    disk.empty();
    EXPECT_EQ(run({"r.wav", "--start", "2026-10-10T00:00Z", "--out", disk.path().string()}).status,
              0);
    EXPECT_TRUE(readBytes(disk.path() / "Detections2026_10_10.csv")
                    .starts_with("utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"
                                 "2026-10-10T00:00:0"));
}

struct FailureCase {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

class DetectFailures : public DetectCommand, public testing::WithParamInterface<FailureCase> {};

TEST_P(DetectFailures, SayWhatIsWrong) {
    const FailureCase& c = GetParam();
    writeRecording(dir_ / "r.wav", SF_FORMAT_WAV, 48000, echoesAt({}), 1);
    writeRecording(dir_ / "slow.wav", SF_FORMAT_WAV, 2000, echoesAt({}, 2000), 1);
    writeRecording(dir_ / "phone.wav", SF_FORMAT_WAV, 8000, echoesAt({}, 8000), 1);
    testsupport::writeBytes(dir_ / "notes.txt", "not a recording\n");
    testsupport::writeBytes(dir_ / "night.cu8", std::string(1000, '\x80'));
    // Thirty seconds of samples under a header that claims two billion of them a second.
    const std::vector<std::int16_t> pcm = echoesAt({}).pcm16(30);
    testsupport::writeBytes(dir_ / "fast.wav", wavBytes(2'000'000'000, pcm, bytesOf(pcm)));
    testsupport::writeBytes(dir_ / "above.wav", wavBytes(384'001, pcm, bytesOf(pcm)));
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, "radiometeor-detect: " + c.message + "\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Detections2026_10_10.csv")) << c.what;
}

const std::string start = "2026-10-10T00:00:00Z";

INSTANTIATE_TEST_SUITE_P(
    BadInput, DetectFailures,
    testing::Values(
        FailureCase{"no recording", {"--start", start}, 2, "which recording? (see --help)"},
        FailureCase{"no start",
                    {"r.wav"},
                    2,
                    "--start is required: when the recording began, such as --start "
                    "2026-10-10T21:00:00Z (see --help)"},
        FailureCase{"a start that is no time",
                    {"r.wav", "--start", "2026-10-10 21:00"},
                    2,
                    "--start wants the recording's first moment in ISO 8601, such as "
                    "2026-10-10T21:00:00Z, 2026-10-10T23:00:00+02:00 or, in the zone of --tz, "
                    "2026-10-10T23:00:00; not \"2026-10-10 21:00\""},
        FailureCase{"a start in the hour the clocks skip",
                    {"r.wav", "--start", "2026-03-29T02:30:00", "--tz", "Europe/Berlin"},
                    2,
                    "--start 2026-03-29T02:30:00 is skipped by a change of the clocks in "
                    "Europe/Berlin; give its offset, such as 2026-03-29T02:30:00+01:00"},
        FailureCase{"an unknown zone",
                    {"r.wav", "--start", start, "--tz", "Mars/Olympus"},
                    2,
                    "unknown time zone \"Mars/Olympus\""},
        FailureCase{"a bad band",
                    {"r.wav", "--start", start, "--band", "1500:500"},
                    2,
                    "--band: the band wants LOW:HIGH in Hz with LOW below HIGH, such as "
                    "500:1500, not \"1500:500\""},
        FailureCase{"a bad threshold",
                    {"r.wav", "--start", start, "--threshold-db", "high"},
                    2,
                    "--threshold-db wants a number of dB, such as 4 or 6.5, not \"high\""},
        FailureCase{"two recordings",
                    {"r.wav", "s.wav", "--start", start},
                    2,
                    "one recording at a time, not \"r.wav\" and \"s.wav\""},
        FailureCase{"an unknown option",
                    {"r.wav", "--start", start, "--loud"},
                    2,
                    "unknown option \"--loud\" (see --help)"},
        FailureCase{"an unknown option with control characters",
                    {"r.wav", "--start", start, "--\x1b]0;owned\x07"},
                    2,
                    "unknown option \"--\\x1b]0;owned\\x07\" (see --help)"},
        FailureCase{"a missing recording with a line break in its name",
                    {"none\r\n.wav", "--start", start},
                    1,
                    "cannot read the recording \"none\\x0d\\x0a.wav\": System error : No such "
                    "file or directory."},
        FailureCase{"a missing recording",
                    {"none.wav", "--start", start},
                    1,
                    "cannot read the recording \"none.wav\": System error : No such file or "
                    "directory."},
        FailureCase{"no recording at all",
                    {"notes.txt", "--start", start},
                    1,
                    "cannot read the recording \"notes.txt\": Format not recognised."},
        FailureCase{"a rate below the lowest",
                    {"slow.wav", "--start", start},
                    1,
                    "cannot read the recording \"slow.wav\": its sample rate of 2000 Hz is "
                    "outside 8000 to 384000 Hz"},
        FailureCase{"a rate above the highest",
                    {"above.wav", "--start", start},
                    1,
                    "cannot read the recording \"above.wav\": its sample rate of 384001 Hz is "
                    "outside 8000 to 384000 Hz"},
        FailureCase{"a header claiming two billion samples a second",
                    {"fast.wav", "--start", start},
                    1,
                    "cannot read the recording \"fast.wav\": its sample rate of 2000000000 Hz "
                    "is outside 8000 to 384000 Hz"},
        FailureCase{"a rate too low for the band",
                    {"phone.wav", "--start", start, "--band", "500:4500"},
                    1,
                    "the band 500:4500 Hz needs a sample rate above 9000 Hz; the recording has "
                    "8000 Hz"},
        FailureCase{"a band above half the rate",
                    {"r.wav", "--start", start, "--band", "500:30000"},
                    1,
                    "the band 500:30000 Hz needs a sample rate above 60000 Hz; the recording "
                    "has 48000 Hz"},
        FailureCase{"a radio's settings without an IQ recording",
                    {"--center", "143030000", "--start", start},
                    2,
                    "--center, --beacon, --rate and --iq-format are for an IQ recording: which? "
                    "(--iq FILE)"},
        FailureCase{"audio and IQ at once",
                    {"r.wav", "--iq", "night.cu8", "--start", start},
                    2,
                    "one recording at a time, not \"r.wav\" and --iq \"night.cu8\""},
        FailureCase{"a band for IQ",
                    {"--iq", "night.cu8", "--band", "500:1500", "--start", start},
                    2,
                    "--band is the band of a receiver's audio; an IQ recording's is the beacon "
                    "± 1000 Hz"},
        FailureCase{"a rate that is no number",
                    {"--iq", "night.cu8", "--rate", "fast", "--start", start},
                    2,
                    "--rate wants hertz, a number above 0 such as 2048000, not \"fast\""},
        FailureCase{"a centre below 0",
                    {"--iq", "night.cu8", "--center", "-5", "--start", start},
                    2,
                    "--center wants hertz, a number above 0 such as 143050000, not \"-5\""},
        FailureCase{"an unknown IQ format",
                    {"--iq", "night.cu8", "--iq-format", "u16", "--start", start},
                    2,
                    "--iq-format wants u8 or s16, not \"u16\""},
        FailureCase{"raw IQ without its rate",
                    {"--iq", "night.cu8", "--center", "143030000", "--start", start},
                    1,
                    "cannot read the IQ recording \"night.cu8\": raw IQ holds no sample rate; "
                    "say it with --rate HZ"},
        FailureCase{"a beacon outside the IQ",
                    {"--iq", "night.cu8", "--rate", "250000", "--center", "143030000", "--beacon",
                     "144000000", "--start", start},
                    1,
                    "the beacon lies 970000 Hz from the centre; at 250000 Hz the IQ holds only "
                    "up to ±123500 Hz of it with the band around it"}),
    [](const testing::TestParamInfo<FailureCase>& param) {
        std::string name = param.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

struct StartCase {
    const char* text;
    int hour, minute, second, millisecond;
    std::optional<int> offsetSeconds;
};

class StartTimes : public testing::TestWithParam<StartCase> {};

TEST_P(StartTimes, ReadIso8601) {
    const StartCase& c = GetParam();
    const detect::command::StartTime t = detect::command::parseStartTime(c.text);
    EXPECT_EQ(std::vector({t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond}),
              std::vector({2026, 10, 10, c.hour, c.minute, c.second, c.millisecond}))
        << c.text;
    EXPECT_EQ(t.offsetSeconds, c.offsetSeconds) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StartTimes,
    testing::Values(StartCase{"2026-10-10T21:03", 21, 3, 0, 0, {}},
                    StartCase{"2026-10-10T21:03:04Z", 21, 3, 4, 0, 0},
                    StartCase{"2026-10-10T21:03:04.250Z", 21, 3, 4, 250, 0},
                    StartCase{"2026-10-10T21:03:04+02:00", 21, 3, 4, 0, 7200},
                    StartCase{"2026-10-10T21:03-0330", 21, 3, 0, 0, -12600},
                    StartCase{"2026-10-10T00:00:00.001", 0, 0, 0, 1, {}},
                    StartCase{"2026-10-10T21:03:04.5Z", 21, 3, 4, 500, 0},
                    StartCase{"2026-10-10T21:03:04.25Z", 21, 3, 4, 250, 0},
                    StartCase{"2026-10-10T21:03:04.0+02:00", 21, 3, 4, 0, 7200},
                    StartCase{"2026-10-10T21:03:04.1239999", 21, 3, 4, 123, {}}));

TEST(StartTimes, RefuseWhatIsNotOfTheForm) {
    for (const char* text :
         {"2026-10-10", "2026-02-30T00:00", "2026-10-10T24:00", "2026-10-10T21:03:04.Z",
          "2026-10-10T21:03:04.5.5Z", "2026-10-10T21:03.5", "2026-10-10T21:03+2",
          "2026-10-10T21:03z", "2026-10-10T21:03:04 Z"}) {
        EXPECT_THROW(detect::command::parseStartTime(text), command_line::OptionError) << text;
    }
}

TEST(ProgressBar, OnlyOnATerminalAndForMoreThanAMinute) {
    std::ostringstream shortOne;
    detect::command::ProgressBar brief(shortOne, 60, true);
    brief.show(30);
    brief.finish();
    std::ostringstream piped;
    detect::command::ProgressBar quiet(piped, 3600, false);
    quiet.show(1800);
    quiet.finish();
    EXPECT_EQ(shortOne.str() + piped.str(), "");

    std::ostringstream terminal;
    detect::command::ProgressBar bar(terminal, 3600, true);
    bar.show(0);
    bar.show(1); // the same percent: not drawn again
    bar.show(1800);
    bar.show(3600);
    bar.finish();
    EXPECT_EQ(terminal.str(), "\r[........................................]   0 %"
                              "\r[####################....................]  50 %"
                              "\r[########################################] 100 %\n");
}

TEST_F(DetectCommand, WritesTheBeaconsEchoesOfAnIqRecordingWithTheirDoppler) {
    writeDongleRecording(dir_ / "night.cu8");
    const Outcome r = run({"--iq", "night.cu8", "--center", "143030000", "--rate", "250000",
                           "--start", "2026-10-10T21:00:00Z", "--tz", "UTC"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* line : {"Recording:       night.cu8\n", "Sample rate:     250000 Hz\n",
                             "Centre:          143030000 Hz\n", "Beacon:          143050000 Hz\n",
                             "Length:          8.0 s\n", "Band:            the beacon ± 1000 Hz\n",
                             "Echoes:          2\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
    }
    const std::string rows = readBytes(dir_ / "Detections2026_10_10.csv");
    ASSERT_TRUE(rows.starts_with("utc,local,seconds,peak_hz,snr_db,doppler_hz,drift_hz_s\r\n"))
        << rows;
    const std::vector<double> doppler = dopplerOfRows(rows, 143050000);
    ASSERT_EQ(doppler.size(), 2U) << rows;
    EXPECT_NEAR(doppler[0], 240, 5) << rows;
    EXPECT_NEAR(doppler[1], -380, 5) << rows;
}

TEST_F(DetectCommand, ABeaconElsewhereIsAnother) {
    writeDongleRecording(dir_ / "night.cu8");
    // Told the beacon lies 300 Hz higher, the same echoes lie 300 Hz lower against it.
    const Outcome r = run({"--iq", "night.cu8", "--center", "143030000", "--rate", "250000",
                           "--beacon", "143050300", "--start", "2026-10-10T21:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rows = readBytes(dir_ / "Detections2026_10_10.csv");
    const std::vector<double> doppler = dopplerOfRows(rows, 143050300);
    ASSERT_EQ(doppler.size(), 2U) << rows;
    EXPECT_NEAR(doppler[0], -60, 5) << rows;
    EXPECT_NEAR(doppler[1], -680, 5) << rows;
}

} // namespace
