// SPDX-License-Identifier: MIT
#include "platform/observation_files.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

using testsupport::at;

namespace {

// Checks the names of five daily files built from a date, with month and day written without
// leading zeros, so that 5 March 2024 gives Log2024_3_5.vx.log.
struct NameCase {
    platform::LocalTime date;
    const char* registration;
    const char* sampling;
    const char* summary;
    const char* journal;
    const char* detections;
};

class LogNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LogNameTest, CarriesNoLeadingZeros) {
    const NameCase& c = GetParam();
    EXPECT_EQ(platform::registrationLogName(c.date), c.registration);
    EXPECT_EQ(platform::samplingLogName(c.date), c.sampling);
    EXPECT_EQ(platform::daySummaryName(c.date), c.summary);
    EXPECT_EQ(platform::journalName(c.date), c.journal);
    EXPECT_EQ(platform::detectionsFileName(c.date), c.detections);
}

// The sampling name puts year, month and day together without a separator, so two dates can share
// it: 15 January and 5 November 2024 both give 2024115.vx.log. The other four names keep
// underscores and stay distinct, so a date can be told from them but not from a sampling name.
INSTANTIATE_TEST_SUITE_P(
    Dates, LogNameTest,
    testing::Values(
        NameCase{at(2024, 3, 5, 0, 0), "Log2024_3_5.vx.log", "202435.vx.log",
                 "DayLog2024_3_5.vx.log", "Journal2024_3_5.csv", "Detections2024_3_5.csv"},
        NameCase{at(2024, 1, 15, 0, 0), "Log2024_1_15.vx.log", "2024115.vx.log",
                 "DayLog2024_1_15.vx.log", "Journal2024_1_15.csv", "Detections2024_1_15.csv"},
        NameCase{at(2024, 11, 5, 0, 0), "Log2024_11_5.vx.log", "2024115.vx.log",
                 "DayLog2024_11_5.vx.log", "Journal2024_11_5.csv", "Detections2024_11_5.csv"},
        NameCase{at(2007, 12, 31, 0, 0), "Log2007_12_31.vx.log", "20071231.vx.log",
                 "DayLog2007_12_31.vx.log", "Journal2007_12_31.csv", "Detections2007_12_31.csv"}));

} // namespace
