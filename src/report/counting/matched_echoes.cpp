// SPDX-License-Identifier: MIT
#include "report/counting/matched_echoes.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace report {

std::vector<MatchedEcho> matchEchoes(std::vector<HandEcho> hand,
                                     std::vector<DetectedEcho> machine) {
    std::ranges::sort(hand, {}, &HandEcho::startMs);
    std::ranges::sort(machine, {}, &DetectedEcho::startMs);
    std::vector<MatchedEcho> echoes;
    echoes.reserve(hand.size() + machine.size());
    std::size_t h = 0;
    std::size_t m = 0;
    const auto apart = [&](std::size_t i, std::size_t j) {
        return std::llabs(hand[i].startMs - machine[j].startMs);
    };
    while (h < hand.size() || m < machine.size()) {
        if (m == machine.size() ||
            (h < hand.size() && hand[h].startMs < machine[m].startMs - sameEchoMilliseconds)) {
            echoes.push_back({hand[h++], std::nullopt, std::nullopt});
        } else if (h == hand.size() ||
                   machine[m].startMs < hand[h].startMs - sameEchoMilliseconds) {
            echoes.push_back({std::nullopt, machine[m++], std::nullopt});
        } else if (h + 1 < hand.size() && apart(h + 1, m) < apart(h, m)) {
            // The next hand echo is the detector's: this one has none.
            echoes.push_back({hand[h++], std::nullopt, std::nullopt});
        } else if (m + 1 < machine.size() && apart(h, m + 1) < apart(h, m)) {
            echoes.push_back({std::nullopt, machine[m++], std::nullopt});
        } else {
            echoes.push_back({hand[h++], machine[m++], std::nullopt});
        }
    }
    // A hand echo left alone may start after the detector's that its successor took.
    std::ranges::stable_sort(echoes, {}, &MatchedEcho::startMs);
    return echoes;
}

void applyVerdicts(std::vector<MatchedEcho>& echoes, const std::vector<core::ReviewRow>& rows) {
    std::unordered_map<std::int64_t, core::Verdict> verdicts;
    for (const core::ReviewRow& row : rows) {
        verdicts[row.utcMs] = row.verdict;
    }
    for (MatchedEcho& echo : echoes) {
        echo.verdict.reset();
        for (const auto& start :
             {echo.hand ? std::optional(echo.hand->startMs) : std::nullopt,
              echo.machine ? std::optional(echo.machine->startMs) : std::nullopt}) {
            if (const auto found = start ? verdicts.find(*start) : verdicts.end();
                found != verdicts.end()) {
                echo.verdict = found->second;
                break;
            }
        }
    }
}

} // namespace report
