// SPDX-License-Identifier: MIT
#include "detect/command/calibrate.h"

#include "core/journal.h"
#include "core/review_file.h"
#include "detect/analysis.h"
#include "detect/errors.h"
#include "detect/kept_sound_file.h"
#include "detect/recording.h"
#include "platform/observation_files.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

namespace detect::command {
namespace {

std::string pathIn(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

using Date = std::tuple<int, int, int>;

// The kept files of the folder in the order of their starts, and the local dates they are of.
std::vector<KeptFile> keptFiles(const std::string& folder, std::set<Date>& dates) {
    std::vector<KeptFile> files;
    std::error_code error;
    const std::filesystem::path where = folder.empty() ? "." : folder;
    for (std::filesystem::directory_iterator entry(where, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto named = platform::readSoundFileName(entry->path().filename().string());
        if (!named) {
            continue;
        }
        const std::string path = pathIn(folder, entry->path().filename().string());
        KeptSoundReader reader(path);
        files.push_back({path, reader.startMs(), reader.endMs(), reader.sampleRate()});
        dates.insert({named->hour.year, named->hour.month, named->hour.day});
    }
    if (error) {
        throw KeptSoundError("cannot read the folder \"" + platform::shownText(where.string()) +
                             "\": " + error.message());
    }
    std::ranges::sort(files, {}, &KeptFile::startMs);
    return files;
}

bool kept(const std::vector<KeptFile>& files, std::int64_t ms) {
    return std::ranges::any_of(files,
                               [ms](const KeptFile& f) { return ms >= f.startMs && ms < f.endMs; });
}

// The observer's echoes of the journals and the verdicts of the dates, within the kept sound.
void readLabels(const std::string& folder, const std::set<Date>& dates, Calibration& c) {
    for (const auto& [year, month, day] : dates) {
        const platform::LocalTime date{year, month, day, 0, 0, 0, 0};
        core::JournalRead journal =
            core::readJournalFile(pathIn(folder, platform::journalName(date)));
        const core::ReviewRead review = core::readReviewFile(core::reviewFilePath(folder, date));
        c.refused.insert(c.refused.end(), journal.faults.begin(), journal.faults.end());
        c.refused.insert(c.refused.end(), review.faults.begin(), review.faults.end());
        for (const core::JournalRow& row : journal.rows) {
            const std::int64_t ms = core::utcMilliseconds(row.utc);
            if (row.event != core::JournalEvent::echo || !kept(c.files, ms)) {
                continue;
            }
            ++c.handEchoes;
            const bool notEcho = std::ranges::any_of(review.rows, [ms](const core::ReviewRow& r) {
                return r.utcMs == ms && r.source != core::ReviewSource::machine &&
                       r.verdict == core::Verdict::notEcho;
            });
            if (notEcho) {
                ++c.markedNotEcho;
            } else {
                c.labels.push_back(ms);
            }
        }
        for (const core::ReviewRow& r : review.rows) {
            if (r.source == core::ReviewSource::machine && r.verdict == core::Verdict::echo &&
                kept(c.files, r.utcMs)) {
                ++c.markedEcho;
                c.labels.push_back(r.utcMs);
            }
        }
    }
    std::ranges::sort(c.labels);
}

class Collect final : public AnalysisSink {
public:
    Collect(std::int64_t startMs, std::vector<TimedDetection>& into)
        : startMs_(startMs), into_(into) {}
    void detection(const Detection& detection) override {
        into_.push_back({startMs_ + std::llround(detection.startSeconds * 1000), detection});
    }

private:
    std::int64_t startMs_;
    std::vector<TimedDetection>& into_;
};

} // namespace

std::vector<TimedDetection> detectKept(const std::vector<KeptFile>& files, const Band& band,
                                       double thresholdDb) {
    std::vector<TimedDetection> found;
    std::vector<float> block(16384);
    for (const KeptFile& file : files) {
        Recording recording(file.path);
        DetectorSettings settings;
        settings.band = band;
        settings.thresholdDb = thresholdDb;
        Analysis analysis(recording.sampleRate(), settings,
                          "the kept sound \"" + platform::shownText(file.path) + "\"");
        Collect sink(file.startMs, found);
        while (const std::size_t frames = recording.read(block)) {
            analysis.feed(std::span(block).first(frames), sink);
        }
        analysis.finish(sink);
    }
    std::ranges::sort(found, {}, &TimedDetection::startMs);
    return found;
}

namespace {

// The widest band every kept rate shows, from below the lowest tone a receiver is tuned to.
Band wideBand(const std::vector<KeptFile>& files) {
    const int rate = std::ranges::min(files, {}, &KeptFile::sampleRate).sampleRate;
    return {300, std::min(3000.0, rate / 2.0 - 200)};
}

std::string line(const char* label, const std::string& value) {
    std::string text = label;
    text.resize(17, ' ');
    return text + value + '\n';
}

std::string agreementText(const Agreement& a) {
    return line("Recall:", platform::fixedText(a.recall(), 2) + " (" + std::to_string(a.found) +
                               " of " + std::to_string(a.labels) + " echoes)") +
           line("False echoes:", platform::fixedText(a.falsePerHour(), 1) + " an hour (" +
                                     std::to_string(a.falseEchoes()) + " in " +
                                     platform::fixedText(a.hours, 1) + " hours)");
}

} // namespace

Calibration calibrateFolder(const std::string& folder, const std::optional<Band>& band,
                            const Band& fallback) {
    Calibration c;
    std::set<Date> dates;
    c.files = keptFiles(folder, dates);
    if (c.files.empty()) {
        throw KeptSoundError("no kept sound in \"" + platform::shownText(folder) +
                             "\" (Sound{year}_{month}_{day}_{hour}.flac): keep the sound while "
                             "listening first");
    }
    for (const KeptFile& file : c.files) {
        c.hours += static_cast<double>(file.endMs - file.startMs) / 3'600'000;
    }
    readLabels(folder, dates, c);
    if (c.labels.empty()) {
        throw KeptSoundError("no echo of the observer's in the journals of the kept sound's "
                             "dates: calibration needs the hand's count beside the sound");
    }
    c.band = band.value_or(fallback);
    if (!band) {
        const std::vector<TimedDetection> wide =
            detectKept(c.files, wideBand(c.files), lowestCalibrationDb);
        if (const std::optional<Band> tones = bandOfTones(
                c.labels, wide, std::ranges::min(c.files, {}, &KeptFile::sampleRate).sampleRate)) {
            c.band = *tones;
            c.bandChosen = true;
        }
    }
    c.lowest = detectKept(c.files, c.band, lowestCalibrationDb);
    c.swept = bestThreshold(c.labels, c.lowest, c.hours);
    const std::vector<TimedDetection> at = detectKept(c.files, c.band, c.swept.thresholdDb);
    const std::vector<bool> matched = matchedDetections(c.labels, at);
    c.confirmed = {c.swept.thresholdDb, c.labels.size(),
                   static_cast<std::size_t>(std::ranges::count(matched, true)), at.size(), c.hours};
    return c;
}

std::string calibrationText(const Calibration& c, const Band& bandBefore, double thresholdBefore) {
    std::string text = line("Kept sound:", std::to_string(c.files.size()) + " files, " +
                                               platform::fixedText(c.hours, 1) + " hours");
    text +=
        line("Hand echoes:", std::to_string(c.handEchoes) + ", " + std::to_string(c.markedNotEcho) +
                                 " of them marked not an echo");
    text +=
        line("Marked echoes:", std::to_string(c.markedEcho) + " of the detector's, marked an echo");
    text += line("Band:", bandText(c.band) + " Hz (" +
                              (c.bandChosen ? "from the tones of the echoes found"
                                            : "as given or set: too few echoes found to choose") +
                              "; was " + bandText(bandBefore) + ")");
    text += line("Threshold:", platform::shortestText(c.confirmed.thresholdDb) + " dB (was " +
                                   platform::shortestText(thresholdBefore) + ")");
    text += agreementText(c.confirmed);
    return text;
}

std::string calibrationWarning(const Calibration& c) {
    if (c.labels.size() >= fewestLabels && c.hours >= fewestHours) {
        return "";
    }
    return std::to_string(c.labels.size()) + " echoes in " + platform::fixedText(c.hours, 1) +
           " hours are too few to trust the choice (at least " + std::to_string(fewestLabels) +
           " echoes in " + platform::shortestText(fewestHours) +
           " hours): keep the sound of a longer night";
}

} // namespace detect::command
