#include "report/month_sources.h"

#include "report/echoes.h"
#include "report/gap_rule.h"
#include "report/hour_coverage.h"

namespace report {

ObservedTime monthSources(const SecondSet& withoutJournal, std::vector<UtSpan> listening,
                          int minCoverage, int maxGap, std::vector<UtInterval> given,
                          MonthTally& tally) {
    forEachEchoStart(withoutJournal, [&](UtInstant start) { tally.addEcho(start); });
    ObservedTime observed;
    observed.journalHours = hoursCovered(std::move(listening), minCoverage);
    observed.inferred = registrationStretches(withoutJournal, maxGap);
    observed.given = std::move(given);
    return observed;
}

} // namespace report
