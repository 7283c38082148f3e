// SPDX-License-Identifier: MIT
#include "report/network/rmob_text.h"

#include "platform/decimal_text.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace report {
namespace {

std::string cellText(std::optional<int> value) {
    if (!value) {
        return " ???|";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%4d|", *value);
    return text;
}

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Decimal degrees with a full stop whatever the locale: the map's form.
std::string mapDegrees(double degrees) {
    platform::LocaleValues point;
    point.decimalSeparator = ".";
    return platform::decimalText(degrees, point);
}

} // namespace

std::string angleText(double degrees, int degreeDigits, char positive, char negative) {
    const long long seconds = std::llround(std::fabs(degrees) * 3600);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lldd%02lld%02lld %c", degreeDigits, seconds / 3600,
                  seconds / 60 % 60, seconds % 60, degrees < 0 ? negative : positive);
    return text;
}

std::string rmobText(const HourGrid& grid, const Observatory& observatory,
                     const Equipment& equipment) {
    std::string text(abbreviation(grid.month()));
    text += '|';
    for (int hour = 0; hour < HourGrid::hours; ++hour) {
        text += " " + twoDigits(hour) + "h|";
    }
    text += '\n';
    for (int day = 1; day <= HourGrid::rows; ++day) {
        text += " " + twoDigits(day) + "|";
        for (int hour = 0; hour < HourGrid::hours; ++hour) {
            text += cellText(grid.cell(day, hour));
        }
        text += '\n';
    }
    const std::vector<std::pair<const char*, std::string>> trailer{
        {"[Observer]", observatory.observerName},
        {"[Country]", equipment.country},
        {"[City]", equipment.city.empty() ? observatory.placeName : equipment.city},
        {"[Longitude]", angleText(observatory.longitude, 3, 'E', 'W')},
        {"[Latitude ]", angleText(observatory.latitude, 3, 'N', 'S')},
        {"[Longitude GMAP]", mapDegrees(observatory.longitude)},
        {"[Latitude GMAP]", mapDegrees(observatory.latitude)},
        {"[Frequencies]", equipment.frequencies},
        {"[Antenna]", equipment.antenna},
        {"[Azimut Antenna]", equipment.antennaAzimuth},
        {"[Elevation Antenna]", equipment.antennaElevation},
        {"[Pre-Amplifier]", equipment.preAmplifier},
        {"[Receiver]", equipment.receiver},
        {"[Observing Method]", equipment.observingMethod},
        {"[Remarks]", equipment.remarks},
        {"[Soft FTP]", equipment.softFtp},
        {"[E]", equipment.email},
    };
    for (const auto& [label, value] : trailer) {
        text += label + (value.empty() ? std::string("-") : value) + '\n';
    }
    return text;
}

} // namespace report
