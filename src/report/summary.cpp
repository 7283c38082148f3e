#include "report/summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace report {
namespace {

std::string line(const char* label, const std::string& value) {
    std::string text = label;
    text.resize(17, ' ');
    return text + value + '\n';
}

std::string line(const char* label, std::size_t value) {
    return line(label, std::to_string(value));
}

std::string dateText(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// "6 hours observed (journal 5, given 1)"
std::string sourcesText(const DayHours& d) {
    std::string parts;
    for (const auto& [name, hours] :
         {std::pair{"journal", d.journal}, {"inferred", d.inferred}, {"given", d.given}}) {
        if (hours > 0) {
            parts += (parts.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(hours);
        }
    }
    const int hours = d.journal + d.inferred + d.given;
    return std::to_string(hours) + (hours == 1 ? " hour" : " hours") + " observed (" + parts + ")";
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
    std::string text = line("Month:", isoText(s.month) + " (UT)");
    text += line("Time zone:", s.zone);
    text += line("Counting:", countName(s.count));
    text += line("Files read:", s.filesRead);
    text += line("Lines read:", s.linesRead);
    text += line("Lines counted:", s.linesCounted);
    text += line("Echoes:", s.echoes);
    text += line("Hours observed:", static_cast<std::size_t>(s.hoursObserved));
    text += line("Lines refused:", s.linesRefused);
    text += line("Journals read:", s.journalsRead);
    text += line("Rows read:", s.rowsRead);
    text += line("Rows refused:", s.rowsRefused);
    if (const auto& d = s.detections) {
        text += line("Detector files:", d->filesRead);
        text += line("Detector rows:", d->rowsRead);
        text += line("Detector echoes:", d->echoes);
        char gaps[64];
        std::snprintf(gaps, sizeof gaps, "%zu (%.1f s without audio)", d->gaps, d->gapSeconds);
        text += line("Detector gaps:", gaps);
        text += line("Detector faults:", d->rowsRefused);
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
        text += line(i == 0 ? "No journal:" : "", dates);
    }
    if (!s.inferredDates.empty()) {
        text += line("Inferred:", "the observed hours of those days, from registrations at most " +
                                      std::to_string(s.maxGap) + " minutes apart");
    }
    for (const DayHours& d : s.days) {
        const std::string label = "Day " + dateText(s.month.year, s.month.month, d.day) + ":";
        text += line(label.c_str(), sourcesText(d));
    }
    for (const std::string& note : s.notes) {
        text += line("Note:", note);
    }
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        text += line(i == 0 ? "Written:" : "", s.written[i]);
    }
    for (std::size_t i = 0; i < s.sent.size(); ++i) {
        text += line(i == 0 ? "Sent:" : "", s.sent[i]);
    }
    return text;
}

} // namespace report
