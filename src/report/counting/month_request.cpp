// SPDX-License-Identifier: MIT
#include "report/counting/month_request.h"

#include "platform/clock.h"
#include "platform/locale_values.h"
#include "platform/observation_files.h"
#include "platform/shown_text.h"
#include "report/counting/matched_echoes.h"
#include "report/counting/month_sources.h"
#include "report/reading/detection_files.h"
#include "report/reading/journal_files.h"
#include "report/reading/listening.h"
#include "report/reading/log_files.h"
#include "report/reading/registrations.h"
#include "report/reading/review_files.h"
#include "report/reading/second_set.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <ostream>

namespace report {
namespace {

// Neither a log nor a journal for the month in the folder.
std::string nothingToRead(const std::string& folder, const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return say({"no logs for %1 in \"%2\" (looked for %3 to %4 and %5 to %6)",
                "нет журналов за %1 в «%2» (искались файлы от %3 до %4 и от %5 до %6)"},
               {isoText(month), platform::shownText(folder),
                platform::registrationLogName(dates.front()),
                platform::registrationLogName(dates.back()), platform::journalName(dates.front()),
                platform::journalName(dates.back())});
}

// No detections file for the month in the folder.
std::string noDetections(const std::string& folder, const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return say({"no detections for %1 in \"%2\" (looked for %3 to %4; the program writes them "
                "with Наблюдения -> Автоматический счёт, radiometeor-detect from a recording)",
                "нет эхо детектора за %1 в «%2» (искались файлы от %3 до %4; их пишет программа "
                "при «Наблюдения» → «Автоматический счёт» и radiometeor-detect по записи)"},
               {isoText(month), platform::shownText(folder),
                platform::detectionsFileName(dates.front()),
                platform::detectionsFileName(dates.back())});
}

// No review file for the month in the folder.
std::string noReviews(const std::string& folder, const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return say({"no reviews for %1 in \"%2\" (looked for %3 to %4; the program writes them "
                "in Вид -> События)",
                "нет проверенных эхо за %1 в «%2» (искались файлы от %3 до %4; их пишет программа "
                "в «Вид» → «События»)"},
               {isoText(month), platform::shownText(folder),
                platform::reviewFileName(dates.front()), platform::reviewFileName(dates.back())});
}

// Each echo of either count in the tally's hours of what its verdict and the detector make of
// it: reviewed when marked «эхо», missed when it was one and the detector has none, a false
// echo when the detector's was none.
void tallyReviews(MonthTally& tally, const std::vector<MatchedEcho>& echoes) {
    for (const MatchedEcho& echo : echoes) {
        const platform::UtInstant second =
            DetectedEcho{echo.startMs()}.startSecond(); // floored, as any start
        if (echo.verdict == core::Verdict::echo) {
            tally.add(Tallied::reviewed, second);
        }
        if (echo.real() && !echo.machine) {
            tally.add(Tallied::missed, second);
        }
        if (!echo.real() && echo.machine) {
            tally.add(Tallied::falseEchoes, second);
        }
    }
}

} // namespace

CountedMonth countMonthFiles(const MonthRequest& request) {
    std::optional<platform::LocalZone> systemZone;
    const platform::LocalZone& zone = request.zone ? *request.zone : systemZone.emplace("");
    const platform::LocaleValues& locale = platform::currentLocale();
    checkLogFolder(request.logsFolder);
    MonthTally tally(request.month);
    ListeningTime listening;
    // The verdicts need each echo of both counts to the millisecond.
    const bool reviews = request.count == CountMode::reviewed || request.compare;
    std::vector<HandEcho> handEchoes;
    std::vector<DetectedEcho> machineEchoes;
    // The journals first: a log's date with a journal takes its echoes and hours from there.
    const JournalsRead journals =
        readMonthJournals(request.logsFolder, request.month, [&](const core::JournalRow& row) {
            listening.add(row);
            if (row.event == core::JournalEvent::echo) {
                const std::int64_t startMs = core::utcMilliseconds(row.utc);
                tally.add(Tallied::echoes, DetectedEcho{startMs}.startSecond());
                if (reviews) {
                    handEchoes.push_back({startMs, row.holdMilliseconds});
                }
            }
        });
    SecondSet withoutJournal = registrationSeconds(request.month);
    const LogsRead logs = readMonthLogs(request.logsFolder, request.month, zone, locale, journals,
                                        tally, withoutJournal);
    if (logs.filesRead == 0 && journals.dates.empty()) {
        throw NothingToRead(nothingToRead(request.logsFolder, request.month));
    }
    // The detector's echoes, when they are counted or compared.
    std::vector<DetectorGap> gaps;
    DetectionsRead detections;
    const bool needsDetections = request.count == CountMode::detections || request.compare;
    if (needsDetections || reviews) {
        detections = readMonthDetections(
            request.logsFolder, request.month,
            [&](const DetectedEcho& echo) {
                tally.add(Tallied::detections, echo.startSecond());
                if (reviews) {
                    machineEchoes.push_back(echo);
                }
            },
            [&](platform::UtInstant start, double seconds) {
                gaps.push_back({start, seconds});
            });
        if (needsDetections && detections.filesRead == 0) {
            throw ReportError(noDetections(request.logsFolder, request.month));
        }
    }
    // The verdicts, when they are counted or compared: a month without them counts none, but
    // one cannot be counted by them.
    ReviewsRead reviewsRead;
    if (reviews) {
        reviewsRead = readReviews(request.logsFolder, datesToRead(request.month));
        if (request.count == CountMode::reviewed && reviewsRead.filesRead == 0) {
            throw ReportError(noReviews(request.logsFolder, request.month));
        }
        std::vector<MatchedEcho> echoes =
            matchEchoes(std::move(handEchoes), std::move(machineEchoes));
        applyVerdicts(echoes, reviewsRead.rows);
        tallyReviews(tally, echoes);
    }
    if (request.refusals != nullptr) {
        *request.refusals << logs.refusals.messages("lines")
                          << journals.refusals.messages("journal rows")
                          << detections.refusals.messages("detections rows")
                          << reviewsRead.refusals.messages("review rows");
    }
    std::vector<std::string> notes = request.notes;
    notes.insert(notes.begin(), detections.notes.begin(), detections.notes.end());
    notes.insert(notes.begin(), journals.notes.begin(), journals.notes.end());
    notes.insert(notes.begin(), logs.notes.begin(), logs.notes.end());
    const ObservedTime observed =
        monthSources(withoutJournal, listening.spans(), request.minCoverage, request.maxGap,
                     request.given, tally);
    const platform::UtInstant now =
        request.now ? *request.now : zone.toUt(platform::clock().now()).instant;
    const MonthCounts counts = countMonth(tally, request.count, observed, now);

    Summary summary;
    summary.month = request.month;
    summary.zone = zone.description();
    summary.count = request.count;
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
    summary.maxGap = request.maxGap;
    summary.days = dayHours(counts.grid);
    summary.notes = std::move(notes);
    if (needsDetections || reviews) {
        summary.detections = Summary::Detections{
            detections.filesRead, detections.rowsRead,   counts.detections,
            detections.gaps,      detections.gapSeconds, detections.refusals.count()};
    }
    if (reviews) {
        summary.reviews = Summary::Reviews{reviewsRead.filesRead, reviewsRead.rows.size(),
                                           counts.reviewed, reviewsRead.refusals.count()};
    }
    std::optional<Comparison> comparison;
    if (request.compare) {
        const auto grid = [&](Tallied what) { return observedGrid(tally, what, observed, now); };
        comparison =
            Comparison{grid(Tallied::echoes), grid(Tallied::detections),  grid(Tallied::reviewed),
                       grid(Tallied::missed), grid(Tallied::falseEchoes), std::move(gaps)};
    }
    return {counts, std::move(summary), std::move(comparison)};
}

} // namespace report
