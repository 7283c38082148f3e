// SPDX-License-Identifier: MIT
#include "report/reading/second_set.h"

#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace {

using platform::UtInstant;
using Stretch = std::pair<UtInstant, UtInstant>;

// The runs of a set one second at a time.
std::vector<Stretch> runsOneByOne(const report::SecondSet& set, platform::UtInstant first,
                                  platform::UtInstant end) {
    std::vector<Stretch> runs;
    for (platform::UtInstant t = first; t < end; ++t) {
        if (!set.contains(t)) {
            continue;
        }
        if (!runs.empty() && runs.back().second == t) {
            ++runs.back().second;
        } else {
            runs.push_back({t, t + 1});
        }
    }
    return runs;
}

std::vector<Stretch> runsOf(const report::SecondSet& set) {
    std::vector<Stretch> runs;
    set.forEachRun([&](platform::UtInstant from, platform::UtInstant to) {
        runs.push_back({from, to});
    });
    return runs;
}

// Runs of every length from a second to minutes, across the set's words, at its first and
// last second, with stretches that are a whole number of words long and that are not.
TEST(SecondSet, GivesTheRunsOfSecondsInTheSet) {
    std::mt19937 engine(20261025);
    for (const platform::UtInstant length :
         {platform::UtInstant{64 * 50}, platform::UtInstant{64 * 50 + 17}}) {
        for (const unsigned longest : {1U, 3U, 70U, 400U}) {
            const platform::UtInstant first = 1'790'000'000;
            const platform::UtInstant end = first + length;
            report::SecondSet set(first, end);
            set.insert(first);
            set.insert(end - 1);
            for (platform::UtInstant t = first; t < end;) {
                const auto run = static_cast<platform::UtInstant>(1 + engine() % longest);
                const auto gap = static_cast<platform::UtInstant>(1 + engine() % longest);
                for (platform::UtInstant s = t; s < t + run && s < end; ++s) {
                    set.insert(s);
                }
                t += run + gap;
            }
            EXPECT_EQ(runsOf(set), runsOneByOne(set, first, end))
                << "length " << length << ", runs and gaps up to " << longest;
        }
    }
}

TEST(SecondSet, AFullSetIsOneRunAndAnEmptyOneNone) {
    report::SecondSet full(0, 64 * 3);
    for (platform::UtInstant t = 0; t < 64 * 3; ++t) {
        full.insert(t);
    }
    EXPECT_EQ(runsOf(full), (std::vector<Stretch>{{0, 64 * 3}}));
    EXPECT_EQ(runsOf(report::SecondSet(0, 1000)), std::vector<Stretch>{});
}

} // namespace
