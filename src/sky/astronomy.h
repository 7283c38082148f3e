// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ut_time.h"
#include "sky/shower.h"

#include <memory>

namespace sky {

// The place of a station on the Earth: degrees, east and north positive; metres above the sea.
struct Station {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
};

// A place on the sky: right ascension and declination in degrees of the J2000.0 equinox.
struct SkyPlace {
    double rightAscension = 0;
    double declination = 0;
};

// The Sun's geometric ecliptic longitude, degrees 0 to 360 of the mean equinox and ecliptic of
// J2000.0 (the showers' solar longitude), at the UT instant (seconds; UTC).
double solarLongitude(platform::UtInstant instant);
double solarLongitude(double instantSeconds);

// The instant, to the second, at which the solar longitude is `longitude`, the one nearest to
// `near` (within half a year of it).
platform::UtInstant instantOfSolarLongitude(double longitude, platform::UtInstant near);

// The instant of the shower's peak in the UT calendar year.
platform::UtInstant peakInstant(const Shower& shower, int year);

// The shower's radiant at the solar longitude: its place at the peak moved by its daily drift
// for the degrees of solar longitude from the peak (the nearer way round).
SkyPlace radiantAt(const Shower& shower, double solarLongitude);

// The sky over a station at an instant: elevations of places on it, degrees above the
// horizon, without refraction (the radiant is a direction, not a light). Computed once for the
// instant (the Earth's rotation, precession, nutation, the aberration of the Earth's motion),
// so that each place costs a little.
class StationSky {
public:
    StationSky(const Station& station, double instantSeconds);
    ~StationSky();
    StationSky(StationSky&&) noexcept;
    StationSky& operator=(StationSky&&) noexcept;

    double elevation(const SkyPlace& place) const;

    // The sky of an instant within a few days of this one: only the Earth's rotation is
    // computed again, at a small part of the cost; the Earth's place, precession and nutation
    // move by less than 0.001° a day.
    StationSky later(double instantSeconds) const;

private:
    StationSky() = default;

    struct Frame;
    std::unique_ptr<Frame> frame_;
};

// The elevation of the shower's radiant at the station at the instant.
double radiantElevation(const Shower& shower, const Station& station, double instantSeconds);

} // namespace sky
