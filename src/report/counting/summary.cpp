// SPDX-License-Identifier: MIT
#include "report/counting/summary.h"

#include "report/wording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace report {

namespace {

// The labels of the summary's lines, in the order they come.
enum Label {
    month,
    zone,
    counting,
    filesRead,
    linesRead,
    linesCounted,
    echoes,
    hoursObserved,
    linesRefused,
    journalsRead,
    rowsRead,
    rowsRefused,
    detectorFiles,
    detectorRows,
    detectorEchoes,
    detectorGaps,
    detectorFaults,
    reviewFiles,
    reviewRows,
    reviewedEchoes,
    reviewFaults,
    noJournal,
    inferred,
    day,
    note,
    written,
    sent,
    labels
};

constexpr Wording labelWordings[labels] = {
    {"Month:", "Месяц:"},
    {"Time zone:", "Часовой пояс:"},
    {"Counting:", "Счёт:"},
    {"Files read:", "Прочитано журналов:"},
    {"Lines read:", "Прочитано строк:"},
    {"Lines counted:", "Засчитано строк:"},
    {"Echoes:", "Эхо:"},
    {"Hours observed:", "Наблюдалось часов:"},
    {"Lines refused:", "Отброшено строк:"},
    {"Journals read:", "Журналов наблюдений:"},
    {"Rows read:", "Строк в них:"},
    {"Rows refused:", "Отброшено в них:"},
    {"Detector files:", "Файлов детектора:"},
    {"Detector rows:", "Строк детектора:"},
    {"Detector echoes:", "Эхо детектора:"},
    {"Detector gaps:", "Пропусков звука:"},
    {"Detector faults:", "Отброшено у детектора:"},
    {"Review files:", "Файлов проверки:"},
    {"Review rows:", "Строк проверки:"},
    {"Reviewed echoes:", "Проверенных эхо:"},
    {"Review faults:", "Отброшено в проверке:"},
    {"No journal:", "Без журнала:"},
    {"Inferred:", "Выведено:"},
    {"Day %1:", "День %1:"},
    {"Note:", "Примечание:"},
    {"Written:", "Записано:"},
    {"Sent:", "Отправлено:"},
};

// Characters, not bytes: a Russian label lines up as an English one does.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U; }));
}

constexpr std::string_view sampleDate = "2026-10-01";

// The values begin one blank after the longest label of the language in force.
std::size_t valueColumn() {
    std::size_t longest = 0;
    for (const Wording& label : labelWordings) {
        longest = std::max(longest, characters(say(label, {sampleDate})));
    }
    return longest + 1;
}

std::string line(const std::string& label, const std::string& value) {
    const std::size_t pad = valueColumn() - std::min(valueColumn(), characters(label));
    return label + std::string(pad, ' ') + value + '\n';
}

std::string line(Label label, const std::string& value) {
    return line(say(labelWordings[label]), value);
}

std::string line(Label label, std::size_t value) {
    return line(label, std::to_string(value));
}

// The next line of a label's list.
std::string more(const std::string& value) {
    return line(std::string(), value);
}

std::string dateText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// "6 hours observed (journal 5, given 1)"
std::string sourcesText(const DayHours& d) {
    std::string parts;
    for (const auto& [wording, hours] :
         {std::pair{Wording{"journal %1", "журнал %1"}, d.journal},
          std::pair{Wording{"inferred %1", "выведено %1"}, d.inferred},
          std::pair{Wording{"given %1", "задано %1"}, d.given}}) {
        if (hours > 0) {
            parts += (parts.empty() ? "" : ", ") + say(wording, {std::to_string(hours)});
        }
    }
    const int hours = d.journal + d.inferred + d.given;
    constexpr Wording one{"%1 hour observed (%2)", "наблюдалось часов: %1 (%2)"};
    constexpr Wording several{"%1 hours observed (%2)", "наблюдалось часов: %1 (%2)"};
    return say(hours == 1 ? one : several, {std::to_string(hours), parts});
}

} // namespace

std::vector<DayHours> dayHours(const HourGrid& grid) {
    std::vector<DayHours> days;
    for (int day = 1; day <= daysIn(grid.month()); ++day) {
        DayHours d{day};
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            const auto source = grid.source(day, hour);
            d.journal += source == HourSource::journal ? 1 : 0;
            d.inferred += source == HourSource::inferred ? 1 : 0;
            d.given += source == HourSource::given ? 1 : 0;
        }
        if (d.journal + d.inferred + d.given > 0) {
            days.push_back(d);
        }
    }
    return days;
}

std::string summaryText(const Summary& s) {
    std::string text = line(month, isoText(s.month) + " (UT)");
    text += line(zone, s.zone);
    text += line(counting, countName(s.count));
    text += line(filesRead, s.filesRead);
    text += line(linesRead, s.linesRead);
    text += line(linesCounted, s.linesCounted);
    text += line(echoes, s.echoes);
    text += line(hoursObserved, static_cast<std::size_t>(s.hoursObserved));
    text += line(linesRefused, s.linesRefused);
    text += line(journalsRead, s.journalsRead);
    text += line(rowsRead, s.rowsRead);
    text += line(rowsRefused, s.rowsRefused);
    if (const auto& d = s.detections) {
        text += line(detectorFiles, d->filesRead);
        text += line(detectorRows, d->rowsRead);
        text += line(detectorEchoes, d->echoes);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", d->gapSeconds);
        text += line(detectorGaps, say({"%1 (%2 s without audio)", "%1 (%2 с без звука)"},
                                       {std::to_string(d->gaps), seconds}));
        text += line(detectorFaults, d->rowsRefused);
    }
    if (const auto& r = s.reviews) {
        text += line(reviewFiles, r->filesRead);
        text += line(reviewRows, r->rowsRead);
        text += line(reviewedEchoes, r->echoes);
        text += line(reviewFaults, r->rowsRefused);
    }
    constexpr std::size_t datesPerLine = 6;
    for (std::size_t i = 0; i < s.inferredDates.size(); i += datesPerLine) {
        std::string dates;
        for (std::size_t j = i; j < std::min(i + datesPerLine, s.inferredDates.size()); ++j) {
            const platform::LocalTime& d = s.inferredDates[j];
            dates += dateText(d.year, d.month, d.day) +
                     (j + 1 < s.inferredDates.size() ? "," : "") +
                     (j + 1 < i + datesPerLine && j + 1 < s.inferredDates.size() ? " " : "");
        }
        text += i == 0 ? line(noJournal, dates) : more(dates);
    }
    if (!s.inferredDates.empty()) {
        text += line(inferred, say({"the observed hours of those days, from registrations at most "
                                    "%1 minutes apart",
                                    "наблюдавшиеся часы этих дней — по регистрациям не дальше %1 "
                                    "минут одна от другой"},
                                   {std::to_string(s.maxGap)}));
    }
    for (const DayHours& d : s.days) {
        text += line(say(labelWordings[day], {dateText(s.month.year, s.month.month, d.day)}),
                     sourcesText(d));
    }
    for (const std::string& note : s.notes) {
        text += line(Label::note, note);
    }
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        text += i == 0 ? line(written, s.written[i]) : more(s.written[i]);
    }
    for (std::size_t i = 0; i < s.sent.size(); ++i) {
        text += i == 0 ? line(sent, s.sent[i]) : more(s.sent[i]);
    }
    return text;
}

namespace {

// Seconds of the gaps within [from, from + 1 h).
double gapSecondsIn(const std::vector<DetectorGap>& gaps, platform::UtInstant from) {
    const double start = static_cast<double>(from);
    const double end = start + platform::secondsPerHour;
    double seconds = 0;
    for (const DetectorGap& gap : gaps) {
        const double gapStart = static_cast<double>(gap.from);
        seconds += std::max(0.0, std::min(end, gapStart + gap.seconds) - std::max(start, gapStart));
    }
    return seconds;
}

} // namespace

std::string comparisonText(const Comparison& c) {
    std::string text =
        say({"Observer and detector, per observed hour (UT):\n"
             "  hour (UT)          observer  detector  reviewed    missed     false\n",
             "Наблюдатель и детектор по наблюдавшимся часам (UT):\n"
             "  час (UT)       наблюдатель  детектор проверено пропущено    ложных\n"});
    const Month& month = c.observer.month();
    const platform::UtInstant start = platform::utInstant({month.year, month.month, 1});
    const HourGrid* grids[] = {&c.observer, &c.detector, &c.reviewed, &c.missed, &c.falseEchoes};
    int totals[std::size(grids)] = {};
    char line[128];
    for (int day = 1; day <= daysIn(month); ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            if (!c.observer.cell(day, hour)) {
                continue;
            }
            std::snprintf(line, sizeof line, "  %04d-%02d-%02d %02d:00", month.year, month.month,
                          day, hour);
            text += line;
            for (std::size_t i = 0; i < std::size(grids); ++i) {
                const int count = grids[i]->cell(day, hour).value_or(0);
                totals[i] += count;
                std::snprintf(line, sizeof line, "  %8d", count);
                text += line;
            }
            const platform::UtInstant from =
                start + (platform::UtInstant{day - 1} * 24 + hour) * platform::secondsPerHour;
            if (const double missed = gapSecondsIn(c.gaps, from); missed > 0) {
                std::snprintf(line, sizeof line, "%.0f", std::max(1.0, std::round(missed)));
                text += say({"  (no audio for %1 s)", "  (без звука %1 с)"}, {line});
            }
            text += '\n';
        }
    }
    std::string sums;
    for (const int total : totals) {
        std::snprintf(line, sizeof line, "  %8d", total);
        sums += line;
    }
    return text + say({"  total           %1", "  всего           %1"}, {sums + '\n'});
}

} // namespace report
