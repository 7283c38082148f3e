#include "report/counting/month_sources.h"

#include "report/counting/gap_rule.h"
#include "report/counting/hour_coverage.h"
#include "report/reading/echoes.h"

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
