#include "report/command/report.h"

#include "core/observation_logs.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "platform/shown_text.h"
#include "platform/time_zone.h"
#include "report/command/options.h"
#include "report/counting/month_counts.h"
#include "report/counting/month_sources.h"
#include "report/counting/summary.h"
#include "report/network/month_files.h"
#include "report/network/output_files.h"
#include "report/reading/detection_files.h"
#include "report/reading/journal_files.h"
#include "report/reading/listening.h"
#include "report/reading/log_files.h"
#include "report/reading/registrations.h"
#include "report/reading/second_set.h"
#include "report/report_errors.h"
#include "report/sending/ftp_upload.h"
#include "report/sending/netrc_file.h"
#include "report/wording.h"
#include "version/version.h"

#include <filesystem>
#include <ostream>

namespace report {
namespace {

constexpr const char* programName = "radiometeor-report";

// Neither a log nor a journal for the month in the folder.
std::string nothingToRead(const std::string& folder, const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return say({"no logs for %1 in \"%2\" (looked for %3 to %4 and %5 to %6)",
                "нет журналов за %1 в «%2» (искались файлы от %3 до %4 и от %5 до %6)"},
               {isoText(month), platform::shownText(folder),
                core::registrationLogName(dates.front()), core::registrationLogName(dates.back()),
                core::journalName(dates.front()), core::journalName(dates.back())});
}

// No detections file for the month in the folder.
std::string noDetections(const std::string& folder, const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return say({"no detections for %1 in \"%2\" (looked for %3 to %4; the program writes them "
                "with Наблюдения -> Автоматический счёт, radiometeor-detect from a recording)",
                "нет эхо детектора за %1 в «%2» (искались файлы от %3 до %4; их пишет программа "
                "при «Наблюдения» → «Автоматический счёт» и radiometeor-detect по записи)"},
               {isoText(month), platform::shownText(folder), detectionsFileName(dates.front()),
                detectionsFileName(dates.back())});
}

} // namespace

CountedMonth countMonthFiles(const Options& options, const platform::LocalZone& zone,
                             std::vector<UtInterval> given, std::vector<std::string> notes,
                             std::ostream& err) {
    const platform::LocaleValues& locale = platform::currentLocale();
    checkLogFolder(options.logsFolder);
    MonthTally tally(options.month);
    ListeningTime listening;
    // The journals first: a log's date with a journal takes its echoes and hours from there.
    const JournalsRead journals =
        readMonthJournals(options.logsFolder, options.month, [&](const core::JournalRow& row) {
            listening.add(row);
            if (row.event == core::JournalEvent::echo) {
                tally.addEcho(core::utcMilliseconds(row.utc) / 1000);
            }
        });
    SecondSet withoutJournal = registrationSeconds(options.month);
    const LogsRead logs = readMonthLogs(options.logsFolder, options.month, zone, locale, journals,
                                        tally, withoutJournal);
    if (logs.filesRead == 0 && journals.dates.empty()) {
        throw NothingToRead(nothingToRead(options.logsFolder, options.month));
    }
    // The detector's echoes, when they are counted or compared.
    std::vector<DetectorGap> gaps;
    DetectionsRead detections;
    if (options.count == CountMode::detections || options.compare) {
        detections = readMonthDetections(
            options.logsFolder, options.month,
            [&](platform::UtInstant start) { tally.addDetection(start); },
            [&](platform::UtInstant start, double seconds) {
                gaps.push_back({start, seconds});
            });
        if (detections.filesRead == 0) {
            throw ReportError(noDetections(options.logsFolder, options.month));
        }
    }
    err << logs.refusals.messages("lines") << journals.refusals.messages("journal rows")
        << detections.refusals.messages("detections rows");
    notes.insert(notes.begin(), detections.notes.begin(), detections.notes.end());
    notes.insert(notes.begin(), journals.notes.begin(), journals.notes.end());
    notes.insert(notes.begin(), logs.notes.begin(), logs.notes.end());
    const ObservedTime observed =
        monthSources(withoutJournal, listening.spans(), options.minCoverage, options.maxGap,
                     std::move(given), tally);
    const platform::UtInstant now =
        options.now ? *options.now : zone.toUt(platform::clock().now()).instant;
    const MonthCounts counts = countMonth(tally, options.count, observed, now);

    Summary summary;
    summary.month = options.month;
    summary.zone = zone.description();
    summary.count = options.count;
    summary.filesRead = logs.filesRead;
    summary.linesRead = logs.linesRead;
    summary.linesCounted = counts.registrations;
    summary.echoes = counts.echoes;
    summary.hoursObserved = counts.grid.observedHours();
    summary.linesRefused = logs.refusals.count();
    summary.journalsRead = journals.dates.size();
    summary.rowsRead = journals.rowsRead;
    summary.rowsRefused = journals.refusals.count();
    summary.inferredDates = logs.inferredDates;
    summary.maxGap = options.maxGap;
    summary.days = dayHours(counts.grid);
    summary.notes = std::move(notes);
    if (options.count == CountMode::detections || options.compare) {
        summary.detections = Summary::Detections{
            detections.filesRead, detections.rowsRead,   counts.detections,
            detections.gaps,      detections.gapSeconds, detections.refusals.count()};
    }
    std::optional<Comparison> comparison;
    if (options.compare) {
        comparison = Comparison{countMonth(tally, CountMode::echoes, observed, now).grid,
                                countMonth(tally, CountMode::detections, observed, now).grid,
                                std::move(gaps)};
    }
    return {counts, std::move(summary), std::move(comparison)};
}

namespace {

void report(const Options& options, std::ostream& out, std::ostream& err) {
    const platform::LocalZone zone(options.timeZone);
    std::vector<std::string> notes;
    std::vector<UtInterval> given = observedInUt(options.observed, zone, notes);
    const Station station = readStation(options);
    CountedMonth month = countMonthFiles(options, zone, std::move(given), std::move(notes), err);

    const std::vector<OutputFile> files = monthFiles(station, month, options);
    createFolder(options.outFolder);
    writeOutputFiles(options.outFolder, files);
    Summary& summary = month.summary;
    for (const OutputFile& file : files) {
        summary.written.push_back(
            (std::filesystem::path(options.outFolder) / file.name).lexically_normal().string());
    }
    if (options.upload) {
        try {
            summary.sent = uploadFiles(station.ftp, uploadedFiles(files), netrcPath());
        } catch (const ReportError&) {
            out << summaryText(summary); // the files are written all the same
            throw;
        }
    }
    out << summaryText(summary);
    if (month.comparison) {
        const Comparison& compared = *month.comparison;
        out << comparisonText(compared.observer, compared.detector, compared.gaps);
    }
}

} // namespace

int runReport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    try {
        const Options options = parseOptions(arguments);
        if (options.help) {
            out << usageText();
            return 0;
        }
        if (options.version) {
            out << programName << ' ' << radiometeor::version << '\n';
            return 0;
        }
        report(options, out, err);
        return 0;
    } catch (const OptionError& e) {
        err << programName << ": " << e.what() << '\n';
        return 2;
    } catch (const platform::ZoneError& e) { // --tz named no zone
        err << programName << ": " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << programName << ": " << e.what() << '\n';
        return 1;
    }
}

} // namespace report
