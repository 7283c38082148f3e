// SPDX-License-Identifier: MIT
// The logs and the journal in a folder shared with another user: a link planted there by the
// other user is never followed (the rule of the platform's append), the observer's own is.

#include "core/journal.h"
#include "core/observation_logs.h"
#include "platform/observation_files.h"
#include "support/fake_clock.h"
#include "support/planted_links.h"

#include <gtest/gtest.h>

namespace {

using testsupport::at;
using testsupport::LinkWriter;
using testsupport::PlantedLink;

class PlantedLinkTest : public testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinkTest, TheLog) {
    testsupport::expectLinkRuleHolds(
        GetParam(),
        LinkWriter{"Log2027_1_5.vx.log", [] { core::appendLine("21:05:07", "Log2027_1_5.vx.log"); },
                   [](const std::string& old) { return old + "21:05:07\r\n"; }, false});
}

TEST_P(PlantedLinkTest, TheJournal) {
    const core::JournalRow row{at(2027, 1, 5, 18, 5, 7), "21:05:07", core::JournalEvent::start};
    testsupport::expectLinkRuleHolds(
        GetParam(),
        LinkWriter{platform::journalName(at(2027, 1, 5, 21, 5)),
                   [&] { core::appendJournalRow(row, at(2027, 1, 5, 21, 5)); },
                   [&](const std::string& old) { return old + core::journalRowText(row) + "\r\n"; },
                   false});
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, testing::ValuesIn(testsupport::plantedLinks()),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

} // namespace
