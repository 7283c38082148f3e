// SPDX-License-Identifier: MIT
#include "sky/astronomy.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <stdexcept>

namespace sky {
namespace {

constexpr double secondsPerDay = 86400;
constexpr double unixEpochJd = 2440587.5;
// The Sun's mean motion in solar longitude, degrees a day.
constexpr double degreesPerDay = 360 / 365.2422;

double wrapped360(double degrees) {
    const double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}

// The difference a − b of two angles, -180 to 180 degrees.
double angleBetween(double a, double b) {
    return wrapped360(a - b + 180) - 180;
}

// The UTC instant as ERFA's two-part quasi Julian date: the day's start and its fraction, so
// that a second keeps its precision.
struct UtcDate {
    double day;
    double fraction;
};

UtcDate utcDate(double instantSeconds) {
    const double days = std::floor(instantSeconds / secondsPerDay);
    return {unixEpochJd + days, (instantSeconds - days * secondsPerDay) / secondsPerDay};
}

// A date ERFA refuses (before its leap-second table begins, 1960) as an exception; a date
// after its table (a warning of a "dubious year") is taken with the table's last leap second.
void checked(int status, const char* what) {
    if (status < 0) {
        throw std::invalid_argument(std::string("ERFA refused the date in ") + what);
    }
}

} // namespace

double solarLongitude(double instantSeconds) {
    const UtcDate utc = utcDate(instantSeconds);
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    checked(eraUtctai(utc.day, utc.fraction, &tai1, &tai2), "eraUtctai");
    checked(eraTaitt(tai1, tai2, &tt1, &tt2), "eraTaitt");
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(tt1, tt2, heliocentric, barycentric);
    // The Sun seen from the Earth, in the BCRS (ICRS) axes.
    double sun[3] = {-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]};
    // Into the mean ecliptic and equinox of J2000.0.
    double toEcliptic[3][3];
    eraEcm06(ERFA_DJ00, 0, toEcliptic);
    double ecliptic[3];
    eraRxp(toEcliptic, sun, ecliptic);
    return wrapped360(std::atan2(ecliptic[1], ecliptic[0]) * ERFA_DR2D);
}

double solarLongitude(platform::UtInstant instant) {
    return solarLongitude(static_cast<double>(instant));
}

platform::UtInstant instantOfSolarLongitude(double longitude, platform::UtInstant near) {
    double t = static_cast<double>(near) +
               angleBetween(longitude, solarLongitude(near)) / degreesPerDay * secondsPerDay;
    // The Sun's motion varies by some 3 % over the year: a few steps bring it to the second.
    for (int step = 0; step < 8; ++step) {
        const double off = angleBetween(longitude, solarLongitude(t));
        t += off / degreesPerDay * secondsPerDay;
        if (std::fabs(off) < 1e-7) {
            break;
        }
    }
    return static_cast<platform::UtInstant>(std::llround(t));
}

platform::UtInstant peakInstant(const Shower& shower, int year) {
    const platform::UtInstant yearStart = platform::utInstant({year, 1, 1, 0, 0, 0, 0});
    const platform::UtInstant yearEnd = platform::utInstant({year + 1, 1, 1, 0, 0, 0, 0});
    // The longitude comes once a year; its instant nearest the year's middle lies in the year.
    return instantOfSolarLongitude(shower.peakLongitude, (yearStart + yearEnd) / 2);
}

SkyPlace radiantAt(const Shower& shower, double longitude) {
    const double days = angleBetween(longitude, shower.peakLongitude);
    double declination = shower.declination + shower.driftDeclination * days;
    declination = std::fmax(-90, std::fmin(90, declination));
    return {wrapped360(shower.rightAscension + shower.driftRightAscension * days), declination};
}

struct StationSky::Frame {
    eraASTROM astrom;
};

StationSky::StationSky(const Station& station, double instantSeconds)
    : frame_(std::make_unique<Frame>()) {
    const UtcDate utc = utcDate(instantSeconds);
    double equationOfOrigins = 0;
    // UT1 − UTC, the polar motion and the air taken as nothing: a tenth of a second of UT1 is
    // under 0.001° of the sky, and no refraction applies to a radiant.
    checked(eraApco13(utc.day, utc.fraction, 0, station.longitude * ERFA_DD2R,
                      station.latitude * ERFA_DD2R, station.altitude, 0, 0, 0, 0, 0, 0,
                      &frame_->astrom, &equationOfOrigins),
            "eraApco13");
}

StationSky StationSky::later(double instantSeconds) const {
    StationSky sky;
    sky.frame_ = std::make_unique<Frame>(*frame_);
    const UtcDate utc = utcDate(instantSeconds);
    // UT1 taken as UTC, as above.
    eraAper13(utc.day, utc.fraction, &sky.frame_->astrom);
    return sky;
}

StationSky::~StationSky() = default;
StationSky::StationSky(StationSky&&) noexcept = default;
StationSky& StationSky::operator=(StationSky&&) noexcept = default;

double StationSky::elevation(const SkyPlace& place) const {
    double ri = 0, di = 0;
    eraAtciqz(place.rightAscension * ERFA_DD2R, place.declination * ERFA_DD2R, &frame_->astrom, &ri,
              &di);
    double azimuth = 0, zenithDistance = 0, hourAngle = 0, dec = 0, ra = 0;
    eraAtioq(ri, di, &frame_->astrom, &azimuth, &zenithDistance, &hourAngle, &dec, &ra);
    return 90 - zenithDistance * ERFA_DR2D;
}

double radiantElevation(const Shower& shower, const Station& station, double instantSeconds) {
    return StationSky(station, instantSeconds)
        .elevation(radiantAt(shower, solarLongitude(instantSeconds)));
}

} // namespace sky
