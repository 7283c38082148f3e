// SPDX-License-Identifier: MIT
// The Detections files in a folder shared with another user: a link planted there by the other
// user is never followed (the rule of the platform's append), the observer's own is.

#include "detect/detections_file.h"
#include "platform/observation_files.h"
#include "platform/time_zone.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string_view>

namespace {

using testsupport::LinkWriter;
using testsupport::PlantedLink;

class PlantedLinkTest : public testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinkTest, TheDetections) {
    const platform::LocalZone zone("UTC");
    const detect::DetectionsFile file("", zone, platform::LocaleValues{});
    // 2027-01-05 21:05:07 UT.
    const std::int64_t origin = 1'799'183'107'000;
    // The row as the writer words it, from a file of its own.
    const testsupport::TempDir reference;
    detect::DetectionsFile(reference.path().string(), zone, platform::LocaleValues{})
        .write(origin, detect::Gap{0, 0.5});
    // What follows the header and its CR LF.
    const std::string row = testsupport::readBytes(reference / "Detections2027_1_5.csv")
                                .substr(platform::detectionsHeader.size() + 2);
    testsupport::expectLinkRuleHolds(
        GetParam(), LinkWriter{"Detections2027_1_5.csv",
                               [&] {
                                   file.write(origin, detect::Gap{0, 0.5});
                               },
                               [&](const std::string& old) { return old + row; }, false});
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedLinkTest, testing::ValuesIn(testsupport::plantedLinks()),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

} // namespace
