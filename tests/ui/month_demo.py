# SPDX-License-Identifier: MIT
"""Writes the journals of a month of nights into the current folder, for the month window.

Usage: month_demo.py
The current UT month up to now: nights listened from 18:00 to 03:00 UT, with a night missed
now and then and echoes at a rate that rises towards dawn, the same each run, and today
listened to from its start. The
journals are named by the UT date: the program reading them must run with TZ=UTC.
"""
import datetime
import random


def rows_of_night(start, end, rng):
    rows = [(start, "start")]
    minute = start + datetime.timedelta(minutes=1)
    while minute < end:
        rows.append((minute, "alive"))
        # Meteors come most towards dawn, about 6h local.
        from_dawn = abs((minute.hour - 6 + 12) % 24 - 12)
        rate = 0.05 + 0.3 * (1 - from_dawn / 12)
        if rng.random() < rate:
            rows.append((minute + datetime.timedelta(seconds=rng.randrange(60)), "echo"))
        minute += datetime.timedelta(minutes=1)
    rows.append((end, "stop"))
    return rows


def main():
    now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
    first = now.replace(day=1, hour=0, minute=0, second=0, microsecond=0)
    rng = random.Random(22)
    journals = {}
    night = first - datetime.timedelta(hours=6)
    while night < now:
        if rng.random() > 0.15:
            end = min(night + datetime.timedelta(hours=9), now)
            for moment, event in rows_of_night(night, end, rng):
                if moment > now:
                    break
                journals.setdefault(moment.date(), []).append((moment, event))
        night += datetime.timedelta(days=1)
    today = now.replace(hour=0, minute=0, second=0, microsecond=0)
    if today > first:
        for moment, event in rows_of_night(today + datetime.timedelta(minutes=5), now, rng):
            journals.setdefault(moment.date(), []).append((moment, event))
    for date, rows in journals.items():
        name = "Journal%d_%d_%d.csv" % (date.year, date.month, date.day)
        with open(name, "w", newline="") as journal:
            journal.write("utc,local,event,seconds,registrations\r\n")
            for moment, event in sorted(rows):
                utc = moment.strftime("%Y-%m-%dT%H:%M:%S.000Z")
                local = moment.strftime("%H:%M:%S")
                extra = "0.500,5" if event == "echo" else ","
                journal.write("%s,%s,%s,%s\r\n" % (utc, local, event, extra))


main()
