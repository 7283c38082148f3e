// SPDX-License-Identifier: MIT
#include "report/counting/month_sources.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

using platform::UtInstant;
using testsupport::at;

namespace {

// Registration times of one morning, as the log gives them, in whole seconds.
platform::UtInstant registeredAt(int hour, int minute, int second) {
    return platform::utInstant(at(2026, 10, 13, hour, minute, second));
}

struct EchoCase {
    const char* what;
    std::vector<platform::UtInstant> registrations;
    std::vector<platform::UtInstant> starts;
};

class EchoRuleTest : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoRuleTest, JoinsRegistrationsAtMostOneSecondApart) {
    const EchoCase& c = GetParam();
    report::SecondSet registrations(registeredAt(0, 0, 0), registeredAt(23, 59, 59) + 1);
    for (const platform::UtInstant t : c.registrations) {
        registrations.insert(t);
    }
    std::vector<platform::UtInstant> starts;
    report::forEachEchoStart(registrations,
                             [&](platform::UtInstant start) { starts.push_back(start); });
    EXPECT_EQ(starts, c.starts) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, EchoRuleTest,
    testing::Values(
        EchoCase{"held for several seconds",
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 0), registeredAt(10, 0, 0),
                  registeredAt(10, 0, 1), registeredAt(10, 0, 1), registeredAt(10, 0, 2),
                  registeredAt(10, 0, 3), registeredAt(10, 0, 3), registeredAt(10, 0, 4)},
                 {registeredAt(10, 0, 0)}},
        EchoCase{"two echoes two seconds apart",
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 2)},
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 2)}},
        EchoCase{"one second apart",
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 1)},
                 {registeredAt(10, 0, 0)}},
        EchoCase{"the same second",
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 0)},
                 {registeredAt(10, 0, 0)}},
        EchoCase{"one second across a minute boundary",
                 {registeredAt(10, 0, 59), registeredAt(10, 1, 0)},
                 {registeredAt(10, 0, 59)}},
        EchoCase{"two seconds across a minute boundary",
                 {registeredAt(10, 0, 59), registeredAt(10, 1, 1)},
                 {registeredAt(10, 0, 59), registeredAt(10, 1, 1)}},
        EchoCase{"across an hour boundary: the hour of its first registration",
                 {registeredAt(10, 59, 59), registeredAt(11, 0, 0)},
                 {registeredAt(10, 59, 59)}},
        EchoCase{"out of order",
                 {registeredAt(10, 0, 5), registeredAt(10, 0, 0), registeredAt(10, 0, 4)},
                 {registeredAt(10, 0, 0), registeredAt(10, 0, 4)}},
        EchoCase{"none", {}, {}}));

} // namespace
