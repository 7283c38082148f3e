// SPDX-License-Identifier: MIT
#include "report/counting/shower_hours.h"

#include "report/report_errors.h"
#include "report/wording.h"
#include "sky/astronomy.h"
#include "sky/shower_file.h"
#include "sky/shower_table.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace report {
namespace {

platform::UtInstant hourStart(const Month& month, int day, int hour) {
    return platform::utInstant({month.year, month.month, day, hour, 0, 0, 0});
}

std::string timeText(platform::UtInstant t, bool withDate) {
    const platform::LocalTime f = platform::utFields(t);
    char text[32];
    if (withDate) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour,
                      f.minute);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", f.hour, f.minute);
    }
    return text;
}

// Characters, not bytes: "—" and a Russian word line up as ASCII does.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        n += (static_cast<unsigned char>(c) & 0xc0U) != 0x80U ? 1 : 0;
    }
    return n;
}

std::string padded(const std::string& text, std::size_t width) {
    const std::size_t n = characters(text);
    return std::string(width > n ? width - n : 0, ' ') + text;
}

} // namespace

std::vector<sky::HourCount> observedHours(const HourGrid& grid) {
    std::vector<sky::HourCount> hours;
    for (int day = 1; day <= daysIn(grid.month()); ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            if (const auto count = grid.cell(day, hour)) {
                hours.push_back({hourStart(grid.month(), day, hour), *count});
            }
        }
    }
    return hours;
}

MonthShowers monthShowers(const HourGrid& grid, const std::vector<sky::HourCount>& before,
                          const sky::ShowerTable& table, const Observatory& observatory) {
    const std::vector<sky::HourCount> observed = observedHours(grid);
    std::vector<sky::HourCount> all = before;
    all.insert(all.end(), observed.begin(), observed.end());
    const sky::Background background(std::move(all), table);
    const sky::Station station{.latitude = observatory.latitude,
                               .longitude = observatory.longitude};
    MonthShowers showers{grid.month(), {}};
    std::optional<sky::StationSky> daySky; // computed whole once a day
    for (const sky::HourCount& hour : observed) {
        const platform::LocalTime fields = platform::utFields(hour.start);
        const double middle = static_cast<double>(hour.start + platform::secondsPerHour / 2);
        if (showers.days.empty() || showers.days.back().day != fields.day) {
            const platform::UtInstant dayStart = hourStart(grid.month(), fields.day, 0);
            showers.days.push_back(
                {fields.day, sky::activeShowers(table, dayStart, dayStart + 86400), {}});
            daySky.emplace(station, middle);
        }
        ShowerDay& day = showers.days.back();
        ShowerHour row{fields.hour, hour.count, background.of(hour.start), {}, {}};
        const double first = sky::solarLongitude(hour.start);
        const double last = sky::solarLongitude(hour.start + platform::secondsPerHour);
        // The Sun's motion over an hour is even to far below a second of arc.
        const double longitude = first + std::remainder(last - first, 360.0) / 2;
        const sky::StationSky overhead = daySky->later(middle);
        for (const sky::ActiveShower& active : day.showers) {
            row.elevations.push_back(overhead.elevation(sky::radiantAt(active.shower, longitude)));
            if (sky::isActiveAt(active.shower, first) || sky::isActiveAt(active.shower, last)) {
                row.active.push_back(active.shower.code);
            }
        }
        day.hours.push_back(std::move(row));
    }
    return showers;
}

MonthShowers readMonthShowers(const MonthRequest& request, const HourGrid& grid,
                              const Observatory& observatory, std::vector<std::string>& notes) {
    sky::ShowerTable table;
    try {
        table = sky::showerTable();
    } catch (const sky::ShowerFileError& error) {
        throw ReportError(language() == Language::russian ? error.what() : error.english());
    }
    MonthRequest earlier = request;
    earlier.month = previous(request.month);
    earlier.given.clear();
    earlier.notes.clear();
    earlier.compare = false;
    earlier.refusals = nullptr;
    std::vector<sky::HourCount> before;
    try {
        before = observedHours(countMonthFiles(earlier).counts.grid);
    } catch (const NothingToRead&) {
        // A first month of observing: the background begins with it.
    } catch (const ReportError& error) {
        notes.push_back(say({"the background leaves out %1: %2", "фон — без месяца %1: %2"},
                            {isoText(earlier.month), error.what()}));
    }
    return monthShowers(grid, before, table, observatory);
}

std::string backgroundText(const std::optional<double>& background) {
    if (!background) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", *background);
    return text;
}

std::string showersText(const MonthShowers& showers) {
    const bool russian = language() == Language::russian;
    std::string text = say({"Showers, UT; each radiant's elevation at the station in the middle "
                            "of the hour:",
                            "Потоки, UT; высота каждого радианта над станцией в середине часа:"}) +
                       "\n";
    for (const ShowerDay& day : showers.days) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", showers.month.year, showers.month.month,
                      day.day);
        std::string list;
        for (const sky::ActiveShower& active : day.showers) {
            const std::string peak = timeText(active.peak, !active.peakWithin);
            list += (list.empty() ? " " : ", ") + active.shower.code + " " +
                    (russian ? active.shower.russianName : active.shower.englishName) + " (" +
                    say({"peak %1", "пик %1"}, {peak}) + ")";
        }
        text += std::string(date) +
                (list.empty() ? say({": no shower", ": потоков нет"}) : ":" + list) + "\n";
        std::string head = "  UT " + padded(say({"count", "счёт"}), 6) +
                           padded(say({"background", "фон"}), 11) +
                           padded(say({"ratio", "отношение"}), 10);
        for (const sky::ActiveShower& active : day.showers) {
            head += padded(active.shower.code, 5);
        }
        text += head + "\n";
        for (const ShowerHour& hour : day.hours) {
            char row[64];
            std::snprintf(row, sizeof row, "  %02d %6d", hour.hour, hour.count);
            std::string ratio = "—";
            if (hour.background && *hour.background > 0) {
                char r[16];
                std::snprintf(r, sizeof r, "%.2f", hour.count / *hour.background);
                ratio = r;
            }
            std::string line = row +
                               padded(hour.background ? backgroundText(hour.background) : "—", 11) +
                               padded(ratio, 10);
            for (const double elevation : hour.elevations) {
                char e[16];
                std::snprintf(e, sizeof e, "%+ld°", std::lround(elevation));
                line += padded(e, 5);
            }
            text += line + "\n";
        }
    }
    return text;
}

} // namespace report
