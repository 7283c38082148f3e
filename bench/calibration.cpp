// SPDX-License-Identifier: MIT
// The calibration on generated nights whose hand misses 20 % of the weak echoes (below 10 dB)
// and counts 2 % more that are none: the threshold it chooses against the one at which the
// detector agrees best with the true echoes. Figure: the difference in dB over three nights of
// two hours, the largest, at most 1.
#include "detect/calibration.h"
#include "detect/command/calibrate.h"
#include "ratio_reporter.h"
#include "support/generated_night.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdio>

int main() {
    double worst = 0;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const testsupport::TempDir dir;
        testsupport::NightPlan plan;
        plan.startMs = 1'799'002'800'000; // 2027-01-04 21:00 UT
        plan.hours = 2;
        plan.seed = seed;
        const testsupport::Night night = testsupport::writeNight(dir.path(), plan);
        const detect::command::Calibration c =
            detect::command::calibrateFolder(dir.path().string(), {}, {});
        const detect::Agreement truth = detect::bestThreshold(night.truth, c.lowest, c.hours);
        const double off = std::abs(c.confirmed.thresholdDb - truth.thresholdDb);
        std::printf("night %llu: chose %s at %.1f dB (recall %.2f, %.1f false an hour), the "
                    "true echoes' best %.1f dB (recall %.2f)\n",
                    static_cast<unsigned long long>(seed), detect::bandText(c.band).c_str(),
                    c.confirmed.thresholdDb, c.confirmed.recall(), c.confirmed.falsePerHour(),
                    truth.thresholdDb, truth.recall());
        worst = std::max(worst, off);
    }
    bench::RatioReporter::floor("calibration: chosen less the true best threshold, dB",
                                "the threshold that agrees best with every true echo, from the "
                                "same pass of the detector");
    return bench::RatioReporter::figure("calibration: chosen less the true best threshold, dB",
                                        worst, "<=", 1)
               ? 0
               : 1;
}
