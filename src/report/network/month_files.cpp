// SPDX-License-Identifier: MIT
#include "report/network/month_files.h"

#include "platform/locale_values.h"
#include "platform/shown_text.h"
#include "report/network/colorgramme.h"
#include "report/network/rmob_text.h"
#include "report/report_errors.h"
#include "report/station/observatory.h"
#include "report/station/observer_code.h"
#include "report/station/station_settings.h"
#include "report/wording.h"
#include "version/version.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace report {

namespace {

// What the command line gives wins over what is stored.
void takeGiven(std::string& stored, const std::string& given) {
    if (!given.empty()) {
        stored = given;
    }
}

QString pictureTitle(const std::string& observer, const Month& month, int total, CountMode mode) {
    return QStringLiteral("%1  ·  %2 %3  ·  %4 %5")
        .arg(QString::fromStdString(observer), QString::fromUtf8(englishName(month)))
        .arg(month.year)
        .arg(total)
        .arg(countName(mode));
}

std::string toString(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool endsWith(const std::string& name, const char* tail) {
    return name.ends_with(tail);
}

} // namespace

const char* countingMethod(CountMode mode) {
    switch (mode) {
    case CountMode::detections:
        return "Automatic count (echo detector)";
    case CountMode::reviewed:
        return "Hand and automatic count, each echo reviewed";
    case CountMode::echoes:
    case CountMode::registrations:
        break;
    }
    return "Hand count";
}

Station readStation(const std::string& settingsFile, CountMode count, const GivenStation& given) {
    Station station;
    station.observatory = readObservatory(settingsFile, platform::currentLocale());
    const StoredStation stored = readStoredStation(settingsFile);
    station.equipment = stored.equipment;
    for (std::string Equipment::*line :
         {&Equipment::country, &Equipment::city, &Equipment::frequencies, &Equipment::antenna,
          &Equipment::antennaAzimuth, &Equipment::antennaElevation, &Equipment::preAmplifier,
          &Equipment::receiver, &Equipment::observingMethod, &Equipment::remarks,
          &Equipment::softFtp, &Equipment::email}) {
        takeGiven(station.equipment.*line, given.equipment.*line);
    }
    Equipment& equipment = station.equipment;
    if (equipment.observingMethod.empty()) {
        equipment.observingMethod = countingMethod(count);
    }
    if (equipment.softFtp.empty()) {
        equipment.softFtp = std::string("radiometeor ") + radiometeor::version;
    }
    // The network publishes the file: the address only when the observer asks for it.
    if (!stored.publishEmail && !given.publishEmail) {
        equipment.email.clear();
    }
    station.ftp = stored.ftp;
    takeGiven(station.ftp.server, given.ftp.server);
    takeGiven(station.ftp.folder, given.ftp.folder);
    takeGiven(station.ftp.user, given.ftp.user);
    station.ftp.tls = given.tls.value_or(station.ftp.tls);
    station.code = !given.code.empty()    ? given.code
                   : !stored.code.empty() ? stored.code
                                          : observerCode(station.observatory.observerName);
    return station;
}

std::string fileStem(const std::string& code, const Month& month) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%02d%04d", month.month, month.year);
    return code + digits;
}

std::vector<OutputFile> monthFiles(const Station& station, const CountedMonth& month, bool png,
                                   const MonthShowers* showers) {
    const HourGrid& grid = month.counts.grid;
    const Summary& summary = month.summary;
    const std::string stem = fileStem(station.code, summary.month);
    const std::string& name = station.observatory.observerName;
    const QImage picture =
        colorgramme(grid, pictureTitle(name.empty() ? station.code : name, summary.month,
                                       grid.total(), summary.count));
    std::vector<OutputFile> files{
        {stem + "rmob.TXT", rmobText(grid, station.observatory, station.equipment)},
        {stem + ".jpg", toString(jpgBytes(picture))},
    };
    if (png) {
        files.push_back({stem + "rmob.png", toString(pngBytes(picture))});
    }
    files.push_back({stem + ".csv", csvText(grid, showers)});
    return files;
}

std::vector<OutputFile> uploadedFiles(const std::vector<OutputFile>& files) {
    std::vector<OutputFile> pair;
    std::ranges::copy_if(files, std::back_inserter(pair), [](const OutputFile& file) {
        return endsWith(file.name, "rmob.TXT") || endsWith(file.name, ".jpg");
    });
    return pair;
}

void createFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw ReportError(say({"cannot make the folder \"%1\": %2",
                               "не удаётся создать папку «%1» (системная причина: %2)"},
                              {platform::shownText(folder), error.message()}));
    }
}

std::string csvText(const HourGrid& grid, const MonthShowers* showers) {
    std::string text = showers ? "date,hour,count,background,showers\n" : "date,hour,count\n";
    const Month& m = grid.month();
    // The showers' hours are the grid's observed hours, in the same order.
    std::vector<const ShowerHour*> showerHours;
    if (showers) {
        for (const ShowerDay& day : showers->days) {
            for (const ShowerHour& hour : day.hours) {
                showerHours.push_back(&hour);
            }
        }
    }
    std::size_t next = 0;
    for (int day = 1; day <= daysIn(m); ++day) {
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            if (const auto count = grid.cell(day, hour)) {
                char row[48];
                std::snprintf(row, sizeof row, "%04d-%02d-%02d,%02d,%d", m.year, m.month, day, hour,
                              *count);
                text += row;
                if (next < showerHours.size()) {
                    const ShowerHour& sky = *showerHours[next++];
                    text += "," + backgroundText(sky.background) + ",";
                    for (std::size_t i = 0; i < sky.active.size(); ++i) {
                        text += (i == 0 ? "" : " ") + sky.active[i];
                    }
                }
                text += '\n';
            }
        }
    }
    return text;
}

} // namespace report
