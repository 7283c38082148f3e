// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sky {

// How a shower is seen: by eye at night, or only by radio in daylight.
enum class ShowerKind { visual, radio };

// The strength of a shower at its peak: a zenithal hourly rate, a rate that varies from year to
// year, or the low, medium or high rate of a daytime radio shower.
struct ShowerRate {
    enum class Kind { zhr, variable, low, medium, high };
    Kind kind = Kind::zhr;
    int zhr = 0; // for Kind::zhr

    bool operator==(const ShowerRate&) const = default;
};

// A meteor shower as the table holds it. Solar longitudes and the radiant are degrees of the
// J2000.0 equinox; the drift is the radiant's motion in degrees per degree of solar longitude,
// about a day.
struct Shower {
    std::string code; // the three letters of the IAU, "QUA"
    std::string russianName;
    std::string englishName;
    int iauNumber = 0;
    double beginLongitude = 0; // the activity from …
    double peakLongitude = 0;
    double endLongitude = 0;   // … up to; less than the beginning when it runs over 360°
    double rightAscension = 0; // of the radiant at the peak
    double declination = 0;
    double driftRightAscension = 0;
    double driftDeclination = 0;
    std::optional<double> speed; // km/s of the meteors entering the atmosphere, when known
    ShowerRate rate;
    ShowerKind kind = ShowerKind::visual;

    bool operator==(const Shower&) const = default;
};

// The showers of the built-in table with the observer's rows over them, in the order of the
// built-in table, the observer's new ones after it.
using ShowerTable = std::vector<Shower>;

// The shower of the code, null when the table has none.
const Shower* findShower(const ShowerTable& table, const std::string& code);

// Whether the solar longitude falls in [begin, end], which runs over 360° when end < begin.
bool inLongitudes(double begin, double end, double solarLongitude);
// Whether the solar longitude falls in the shower's activity, its ends included.
bool isActiveAt(const Shower& shower, double solarLongitude);

// The shower's rate as the table writes it: "120", "var", "low", "medium", "high".
std::string rateText(const ShowerRate& rate);

} // namespace sky
