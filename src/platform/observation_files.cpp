// SPDX-License-Identifier: MIT
#include "platform/observation_files.h"

#include "platform/integer_text.h"

namespace platform {
namespace {

std::string dateName(const char* prefix, const LocalTime& date, const char* between,
                     const char* extension = ".vx.log") {
    return prefix + integerText(date.year) + between + integerText(date.month) + between +
           integerText(date.day) + extension;
}

} // namespace

std::string registrationLogName(const LocalTime& date) {
    return dateName("Log", date, "_");
}

std::string samplingLogName(const LocalTime& date) {
    return dateName("", date, "");
}

std::string daySummaryName(const LocalTime& date) {
    return dateName("DayLog", date, "_");
}

std::string journalName(const LocalTime& date) {
    return dateName("Journal", date, "_", ".csv");
}

std::string detectionsFileName(const LocalTime& date) {
    return dateName("Detections", date, "_", ".csv");
}

} // namespace platform
