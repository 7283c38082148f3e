// SPDX-License-Identifier: MIT
#include "report_run.h"
#include "sky/background.h"
#include "sky/shower_table.h"
#include "support/environment.h"
#include "support/fake_clock.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using reporttest::Args;
using reporttest::ReportRun;
using reporttest::with;

namespace {

namespace fs = std::filesystem;

// The count of hour h (0 … 5 UT) of a night of 2026: a few registrations, more on the nights of
// the Geminids' peak (14 December, about 13:40 UT) and the night after, within a degree of
// solar longitude of it.
int countOf(int month, int day, int hour) {
    if (month == 12 && (day == 14 || day == 15)) {
        return 50;
    }
    return 2 + (day + hour) % 5;
}

class ShowerReport : public ReportRun {
protected:
    ShowerReport() {
        fs::create_directory(dir / "config");
        writeNights();
    }

    // Logs of 20 November to 16 December 2026, each night registering from 00:00 to 05:59 UT
    // (the logs' zone is UTC), one registration a line.
    void writeNights() const {
        for (const auto& [month, first, last] : {std::tuple{11, 20, 30}, std::tuple{12, 1, 16}}) {
            for (int day = first; day <= last; ++day) {
                std::string lines;
                for (int hour = 0; hour < 6; ++hour) {
                    const int n = countOf(month, day, hour);
                    for (int i = 0; i < n; ++i) {
                        char line[16];
                        std::snprintf(line, sizeof line, "%d:%02d:%02d\r\n", hour, i * 59 / n, i);
                        lines += line;
                    }
                }
                writeLog("Log2026_" + std::to_string(month) + "_" + std::to_string(day) + ".vx.log",
                         lines);
            }
        }
    }

    int runDecember(const Args& more = {}) {
        return run(
            with({"--month", "2026-12", "--logs", "logs", "--out", "out", "--tz", "UTC", "--count",
                  "registrations", "--settings", (reporttest::october / "observ.inf").string()},
                 more));
    }

    testsupport::ScopedVariable config{"XDG_CONFIG_HOME", (dir / "config").c_str()};
    testsupport::FakeClock clock{testsupport::at(2027, 1, 3, 12, 0)};
};

// The median of hour h over the 14 observed nights before the day (the logs begin on 20
// November), the hours near the peaks of the showers that count left out: the December
// Phoenicids' (variable) on 2 December, the Puppid-Velids' on 7 December, the Geminids'.
double expectedBackground(int day, int hour) {
    std::vector<int> counts;
    for (int d = day - 1; counts.size() < 14 && d >= -10; --d) {
        const int month = d >= 1 ? 12 : 11;
        const int dayOfMonth = d >= 1 ? d : 30 + d;
        if (sky::isPeakHour(sky::builtinShowers(),
                            platform::utInstant({2026, month, dayOfMonth, hour, 0, 0, 0}))) {
            continue;
        }
        counts.push_back(countOf(month, dayOfMonth, hour));
    }
    std::ranges::sort(counts);
    const std::size_t middle = counts.size() / 2;
    return counts.size() % 2 == 1 ? counts[middle] : (counts[middle - 1] + counts[middle]) / 2.0;
}

TEST_F(ShowerReport, TheCsvGainsTheBackgroundAndTheActiveShowers) {
    ASSERT_EQ(runDecember({"--showers"}), 0) << err.str();
    const std::string csv = written("Kevzor-4_122026.csv");
    ASSERT_EQ(csv.rfind("date,hour,count,background,showers\n", 0), 0u) << csv;
    struct Row {
        int day;
        int hour;
        const char* showers;
    };
    for (const Row& r :
         {Row{1, 0, "NTA NOO PHO PUP MON"}, Row{4, 3, "NTA NOO PHO PUP MON HYD GEM COM"},
          Row{9, 2, "NTA PUP MON HYD GEM COM"}, Row{14, 3, "PUP MON HYD GEM COM"},
          Row{16, 5, "MON HYD GEM COM"}}) {
        char expected[128];
        const double background = expectedBackground(r.day, r.hour);
        std::snprintf(expected, sizeof expected, "\n2026-12-%02d,%02d,%d,%g,%s\n", r.day, r.hour,
                      countOf(12, r.day, r.hour), background, r.showers);
        EXPECT_NE(csv.find(expected), std::string::npos) << expected << "in\n" << csv;
    }
    // Without --showers, the three columns as before.
    ASSERT_EQ(runDecember(), 0) << err.str();
    EXPECT_EQ(written("Kevzor-4_122026.csv").rfind("date,hour,count\n2026-12-01,00,", 0), 0u);
}

TEST_F(ShowerReport, PrintsEachDaysShowersWithTheirPeaksAndEachHourAgainstTheBackground) {
    ASSERT_EQ(runDecember({"--showers"}), 0) << err.str();
    const std::string text = out.str();
    for (const char* line : {
             "Showers, UT; each radiant's elevation at the station in the middle of the hour:\n",
             "2026-12-14: PUP Puppid-Velids (peak 2026-12-07 11:41), MON Monocerotids (peak "
             "2026-12-09 10:56), HYD sigma-Hydrids (peak 2026-12-09 10:56), GEM Geminids (peak "
             "13:41), COM Comae Berenicids (peak 2026-12-23 05:13)\n",
             // The peak's count against the background: the Geminids' radiant stands high over
             // Moscow after midnight, the Puppid-Velids' never rises there.
             "  UT  count background     ratio  PUP  MON  HYD  GEM  COM\n"
             "  00     50        3.5     14.29 -11° +39° +35° +65° +58°\n",
             "2026-12-16: MON Monocerotids",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    }
    EXPECT_EQ(expectedBackground(14, 0), 3.5);
}

TEST_F(ShowerReport, TheObserversShowersAreTakenAndABadRowIsNamed) {
    const std::string path = (dir / "config" / "radiometeor" / "showers.csv").string();
    fs::create_directories(dir / "config" / "radiometeor");
    testsupport::writeBytes(path, "code,name_ru,name_en,iau,begin,peak,end,ra,dec,drift_ra,"
                                  "drift_dec,speed,rate,kind\n"
                                  "XMS,Рождественские,Christmasids,0,250,251,270,0,60,0,0,,"
                                  "low,radio\n");
    ASSERT_EQ(runDecember({"--showers"}), 0) << err.str();
    EXPECT_NE(written("Kevzor-4_122026.csv").find("\n2026-12-16,05,"), std::string::npos);
    EXPECT_NE(out.str().find("XMS Christmasids (peak 2026-12-03 "), std::string::npos) << out.str();
    testsupport::writeBytes(path, "code,name_ru,name_en,iau,begin,peak,end,ra,dec,drift_ra,"
                                  "drift_dec,speed,rate,kind\n\nXMS,Рождественские\n");
    EXPECT_EQ(runDecember({"--showers"}), 1);
    EXPECT_NE(err.str().find(path + ", line 3: 2 columns instead of 14"), std::string::npos)
        << err.str();
}

} // namespace
