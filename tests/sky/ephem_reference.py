#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reference values of the sky tests, computed at test time by PyEphem (python3-ephem), which
# does not use ERFA: the Sun's solar longitude (J2000.0) at instants over 2000-2050, and the
# elevation of places on the sky (J2000.0) at three stations, without refraction.
#   sun,UNIX_SECONDS,LONGITUDE
#   elevation,UNIX_SECONDS,LATITUDE,LONGITUDE,RA,DEC,ELEVATION
import calendar
import math
import random

import ephem

UNIX_EPOCH = ephem.Date("1970/1/1")


def date(seconds):
    return ephem.Date(UNIX_EPOCH + seconds / 86400.0)


def solar_longitude(seconds):
    sun = ephem.Sun()
    sun.compute(date(seconds), epoch="2000")
    return math.degrees(ephem.Ecliptic(sun, epoch="2000").lon)


def elevation(seconds, latitude, longitude, ra, dec):
    observer = ephem.Observer()
    observer.lat = str(latitude)
    observer.lon = str(longitude)
    observer.elevation = 0
    observer.pressure = 0  # no refraction
    observer.date = date(seconds)
    observer.epoch = ephem.J2000
    body = ephem.FixedBody()
    body._ra = math.radians(ra)
    body._dec = math.radians(dec)
    body._epoch = ephem.J2000
    body.compute(observer)
    return math.degrees(body.alt)


generator = random.Random(34)
first = calendar.timegm((2000, 1, 1, 0, 0, 0))
last = calendar.timegm((2050, 12, 31, 23, 59, 59))
for _ in range(400):
    t = generator.randint(first, last)
    print("sun,%d,%.7f" % (t, solar_longitude(t)))
# The radiants of the showers that matter most, and places all over the sky.
places = [(230, 49), (48, 58), (112, 33), (95, 16), (338, -1), (44, 24), (152, 22)]
places += [(generator.uniform(0, 360), generator.uniform(-89, 89)) for _ in range(13)]
for latitude, longitude in ((55.75, 37.62), (0.0, -78.5), (-35.0, 149.1)):
    for ra, dec in places:
        for _ in range(6):
            t = generator.randint(first, last)
            print("elevation,%d,%.4f,%.4f,%.4f,%.4f,%.6f"
                  % (t, latitude, longitude, ra, dec,
                     elevation(t, latitude, longitude, ra, dec)))
