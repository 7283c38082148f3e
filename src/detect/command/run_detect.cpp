// SPDX-License-Identifier: MIT
#include "detect/command/run_detect.h"

#include "command_line/faults.h"
#include "command_line/run.h"
#include "detect/analysis.h"
#include "detect/audio_settings.h"
#include "detect/command/options.h"
#include "detect/command/progress_bar.h"
#include "detect/command/summary.h"
#include "detect/detections_file.h"
#include "detect/iq_analysis.h"
#include "detect/iq_recording.h"
#include "detect/recording.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"
#include "platform/time_zone.h"

#include <filesystem>
#include <system_error>

namespace detect::command {
namespace {

constexpr const char* programName = "radiometeor-detect";

// The recording's first moment, in milliseconds since 1970 UT.
std::int64_t startMs(const StartTime& start, const platform::LocalZone& zone) {
    const platform::LocalTime fields{start.year,   start.month,  start.day, start.hour,
                                     start.minute, start.second, 0};
    platform::UtInstant instant = 0;
    if (start.offsetSeconds) {
        instant = platform::utInstant(fields) - *start.offsetSeconds;
    } else {
        const platform::UtConversion ut = zone.toUt(fields);
        if (ut.kind != platform::LocalKind::single) {
            throw command_line::OptionError(
                "--start " + start.text + " is " +
                (ut.kind == platform::LocalKind::skipped ? "skipped" : "repeated") +
                " by a change of the clocks in " + zone.description() +
                "; give its offset, such as " + start.text + "+01:00");
        }
        instant = ut.instant;
    }
    return instant * 1000 + start.millisecond;
}

class Writer final : public AnalysisSink {
public:
    Writer(const DetectionsFile& file, std::int64_t originMs, Summary& summary)
        : file_(file), originMs_(originMs), summary_(summary) {}

    void detection(const Detection& detection) override {
        summary_.written.insert(file_.write(originMs_, detection));
        ++summary_.echoes;
        const std::int64_t ms =
            originMs_ + static_cast<std::int64_t>(detection.startSeconds * 1000);
        const std::int64_t second = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
        ++summary_.byHour[second - (second % 3600 + 3600) % 3600];
    }

private:
    const DetectionsFile& file_;
    std::int64_t originMs_;
    Summary& summary_;
};

void makeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw platform::FileError("Cannot create folder \"" + platform::shownText(folder) + "\". " +
                                  error.message());
    }
}

// Feeds what `read` gives to the analysis until it gives nothing, showing the progress.
template <typename Analysis, typename Sample, typename Read>
void analyse(Analysis& analysis, Read read, Writer& writer, ProgressBar& progress) {
    std::vector<Sample> block(16384);
    while (const std::size_t frames = read(std::span(block))) {
        analysis.feed(std::span(block).first(frames), writer);
        progress.show(analysis.seconds());
    }
    analysis.finish(writer);
    progress.finish();
}

void warnCutShort(std::ostream& err, const std::string& path, double read, double announced,
                  const std::string& why) {
    err << programName << ": warning: the recording \"" << path << "\" ends after "
        << platform::fixedText(read, 1) << " s of the " << platform::fixedText(announced, 1)
        << " s its header announces" << (why.empty() ? "" : " (" + why + ")")
        << "; the echoes of what is there are written\n";
}

void detect(const Options& options, std::ostream& out, std::ostream& err, bool terminal) {
    const AudioSettings audio = readAudioSettings();
    const platform::LocalZone zone(options.timeZone);
    Summary summary;
    summary.startMs = startMs(options.start, zone);
    summary.zone = zone.description();
    summary.band = options.band.value_or(audio.band);
    summary.thresholdDb = options.thresholdDb.value_or(audio.thresholdDb);
    DetectorSettings settings;
    settings.band = summary.band;
    settings.thresholdDb = summary.thresholdDb;

    makeFolder(options.outFolder);
    const DetectionsFile file(options.outFolder, zone, platform::currentLocale());
    Writer writer(file, summary.startMs, summary);
    if (options.iq) {
        const IqOptions& iq = *options.iq;
        IqRecording recording(iq.recording, {iq.format, iq.sampleRate, iq.centreHz});
        summary.recording = iq.recording;
        summary.sampleRate = recording.sampleRate();
        summary.centreHz = recording.centreHz();
        summary.beaconHz = iq.beaconHz;
        IqAnalysis analysis(recording.sampleRate(), {recording.centreHz(), iq.beaconHz}, settings);
        ProgressBar progress(err, recording.seconds(), terminal);
        analyse<IqAnalysis, std::complex<float>>(
            analysis,
            [&](std::span<std::complex<float>> block) { return recording.read(block).frames; },
            writer, progress);
        summary.seconds = recording.secondsRead();
        if (recording.cutShort()) {
            warnCutShort(err, iq.recording, recording.secondsRead(), recording.seconds(), "");
        }
    } else {
        Recording recording(options.recording);
        summary.recording = options.recording;
        summary.sampleRate = recording.sampleRate();
        Analysis analysis(recording.sampleRate(), settings, "the recording");
        ProgressBar progress(err, recording.seconds(), terminal);
        analyse<Analysis, float>(
            analysis, [&](std::span<float> block) { return recording.read(block); }, writer,
            progress);
        summary.seconds = recording.secondsRead();
        if (recording.cutShort()) {
            warnCutShort(err, options.recording, recording.secondsRead(), recording.seconds(),
                         recording.brokenOff());
        }
    }
    out << summaryText(summary);
}

} // namespace

int runDetect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
              bool terminal) {
    const command_line::Command<Options> command{programName, parseOptions, usageText};
    return command_line::run(command, arguments, out, err,
                             [&](const Options& options) { detect(options, out, err, terminal); });
}

} // namespace detect::command
