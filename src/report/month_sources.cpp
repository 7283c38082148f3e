#include "report/month_sources.h"

#include "report/echoes.h"
#include "report/gap_rule.h"
#include "report/hour_coverage.h"

namespace report {

MonthSources monthSources(const Registrations& registrations, const JournalTime& journal,
                          int minCoverage, int maxGap, std::vector<UtInterval> given) {
    MonthSources sources;
    std::vector<UtInstant> withoutJournal;
    for (const LogRegistrations& log : registrations.logs) {
        sources.instants.registrations.insert(sources.instants.registrations.end(),
                                              log.instants.begin(), log.instants.end());
        if (!journal.read.has(log.date) && !log.instants.empty()) {
            withoutJournal.insert(withoutJournal.end(), log.instants.begin(), log.instants.end());
            sources.inferredDates.push_back(log.date);
        }
    }
    sources.instants.echoes = echoStarts(withoutJournal);
    sources.instants.echoes.insert(sources.instants.echoes.end(), journal.echoes.begin(),
                                   journal.echoes.end());
    sources.observed.journalHours = hoursCovered(journal.listening, minCoverage);
    sources.observed.inferred = registrationStretches(std::move(withoutJournal), maxGap);
    sources.observed.given = std::move(given);
    return sources;
}

} // namespace report
