// SPDX-License-Identifier: MIT
#include "detect/command/run_detect.h"

#include "command_line/faults.h"
#include "command_line/run.h"
#include "detect/analysis.h"
#include "detect/audio_settings.h"
#include "detect/command/calibrate.h"
#include "detect/command/options.h"
#include "detect/command/progress_bar.h"
#include "detect/command/summary.h"
#include "detect/detections_file.h"
#include "detect/evidence.h"
#include "detect/recording.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"
#include "platform/time_zone.h"

#include <algorithm>
#include <cmath>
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
        starts.push_back(detection.startSeconds);
    }

    std::vector<double> starts; // of the echoes, in seconds from the recording's start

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

// Each echo's evidence cut from the recording, read again: silence where the stretch reaches
// before its start or past its end.
void writeAllEvidence(const Options& options, const std::vector<double>& starts, Summary& summary) {
    makeFolder(options.evidenceFolder);
    Recording recording(options.recording);
    const double rate = recording.sampleRate();
    const auto frames = static_cast<std::size_t>(
        std::llround(static_cast<double>(evidenceBeforeMs + evidenceAfterMs) * rate / 1000));
    std::vector<float> clip(frames);
    for (const double seconds : starts) {
        // The echo's start as its row gives it, to the millisecond.
        const std::int64_t startMs = summary.startMs + std::llround(seconds * 1000);
        const std::int64_t first = std::llround(
            static_cast<double>(startMs - summary.startMs - evidenceBeforeMs) * rate / 1000);
        std::ranges::fill(clip, 0.0F);
        std::size_t at = static_cast<std::size_t>(std::max<std::int64_t>(0, -first));
        recording.seek(std::max<std::int64_t>(0, first));
        while (at < clip.size()) {
            const std::size_t got = recording.read(std::span(clip).subspan(at));
            if (got == 0) {
                break;
            }
            at += got;
        }
        writeEvidence(options.evidenceFolder, startMs, clip, static_cast<int>(rate), summary.band);
        ++summary.evidence;
    }
    summary.evidenceFolder = options.evidenceFolder;
}

void detect(const Options& options, std::ostream& out, std::ostream& err, bool terminal) {
    const AudioSettings audio = readAudioSettings();
    const platform::LocalZone zone(options.timeZone);
    Summary summary;
    summary.startMs = startMs(options.start, zone);
    summary.zone = zone.description();
    summary.band = options.band.value_or(audio.band);
    summary.thresholdDb = options.thresholdDb.value_or(audio.thresholdDb);

    Recording recording(options.recording);
    summary.recording = options.recording;
    summary.sampleRate = recording.sampleRate();
    DetectorSettings settings;
    settings.band = summary.band;
    settings.thresholdDb = summary.thresholdDb;
    Analysis analysis(recording.sampleRate(), settings, "the recording");

    makeFolder(options.outFolder);
    const DetectionsFile file(options.outFolder, zone, platform::currentLocale());
    Writer writer(file, summary.startMs, summary);
    ProgressBar progress(err, recording.seconds(), terminal);
    std::vector<float> block(16384);
    while (const std::size_t frames = recording.read(block)) {
        analysis.feed(std::span(block).first(frames), writer);
        progress.show(analysis.seconds());
    }
    analysis.finish(writer);
    progress.finish();
    if (!options.evidenceFolder.empty()) {
        writeAllEvidence(options, writer.starts, summary);
    }
    summary.seconds = recording.secondsRead();
    if (recording.cutShort()) {
        err << programName << ": warning: the recording \"" << options.recording << "\" ends after "
            << platform::fixedText(recording.secondsRead(), 1) << " s of the "
            << platform::fixedText(recording.seconds(), 1) << " s its header announces"
            << (recording.brokenOff().empty() ? "" : " (" + recording.brokenOff() + ")")
            << "; the echoes of what is there are written\n";
    }
    out << summaryText(summary);
}

void calibrate(const Options& options, std::ostream& out, std::ostream& err) {
    const AudioSettings audio = readAudioSettings();
    const Calibration calibration =
        calibrateFolder(options.calibrateFolder, options.band, audio.band);
    for (const std::string& refused : calibration.refused) {
        err << programName << ": warning: " << refused << "\n";
    }
    out << calibrationText(calibration, audio.band, audio.thresholdDb);
    if (const std::string warning = calibrationWarning(calibration); !warning.empty()) {
        err << programName << ": warning: " << warning << "\n";
    }
    if (options.save) {
        saveDetectorSettings(calibration.band, calibration.confirmed.thresholdDb);
        out << "Saved:           band and threshold_db in [audio] of " << platform::settingsFileName
            << "\n";
    } else {
        out << "Not saved:       --save writes them into [audio] of " << platform::settingsFileName
            << "\n";
    }
}

} // namespace

int runDetect(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
              bool terminal) {
    const command_line::Command<Options> command{programName, parseOptions, usageText};
    return command_line::run(command, arguments, out, err, [&](const Options& options) {
        if (options.calibrateFolder.empty()) {
            detect(options, out, err, terminal);
        } else {
            calibrate(options, out, err);
        }
    });
}

} // namespace detect::command
