// SPDX-License-Identifier: MIT
// Links in a folder shared with another user, met by the atomic writer and the append: a link
// planted by the other user is never followed, the observer's own link is, as before.

#include "platform/atomic_file.h"
#include "platform/file_append.h"
#include "support/planted_links.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LinkWriter;
using testsupport::PlantedLink;

const std::string content = "new content\r\n";

class PlantedLinkTest : public testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinkTest, TheAtomicWriter) {
    testsupport::expectLinkRuleHolds(
        GetParam(), LinkWriter{"Kevzor-4_012027rmob.TXT",
                               [] { platform::replaceFile("Kevzor-4_012027rmob.TXT", content); },
                               [](const std::string&) { return content; }, true});
}

TEST_P(PlantedLinkTest, TheAppend) {
    testsupport::expectLinkRuleHolds(
        GetParam(), LinkWriter{"Log2027_1_5.vx.log",
                               [] { platform::appendToFile("Log2027_1_5.vx.log", content); },
                               [](const std::string& old) { return old + content; }, false});
}

TEST_P(PlantedLinkTest, TheWholeFileReplacement) {
    testsupport::expectLinkRuleHolds(
        GetParam(), LinkWriter{"DayLog2027_1_5.vx.log",
                               [] { platform::replaceWholeFile("DayLog2027_1_5.vx.log", content); },
                               [](const std::string&) { return content; }, true});
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, testing::ValuesIn(testsupport::plantedLinks()),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

} // namespace
