// SPDX-License-Identifier: MIT
#include "detect/command/summary.h"

#include "detect/detections_file.h"
#include "platform/plain_number.h"
#include "platform/ut_time.h"

#include <cstdio>

namespace detect::command {
namespace {

std::string line(const char* label, const std::string& value) {
    std::string text = label;
    text.resize(17, ' ');
    return text + value + '\n';
}

std::string hourText(std::int64_t hour, std::size_t echoes) {
    const platform::LocalTime t = platform::utFields(hour);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d h UT  %zu", t.year, t.month, t.day,
                  t.hour, echoes);
    return text;
}

} // namespace

std::string summaryText(const Summary& s) {
    std::string text = line("Recording:", s.recording);
    text += line("Sample rate:", platform::fixedText(s.sampleRate, 0) + " Hz");
    text += line("Length:", platform::fixedText(s.seconds, 1) + " s");
    text += line("Starts:", utcText(s.startMs));
    text += line("Time zone:", s.zone);
    text += line("Band:", bandText(s.band) + " Hz");
    text += line("Threshold:", platform::shortestText(s.thresholdDb) + " dB");
    text += line("Echoes:", std::to_string(s.echoes));
    bool first = true;
    for (const auto& [hour, echoes] : s.byHour) {
        text += line(first ? "By hour:" : "", hourText(hour, echoes));
        first = false;
    }
    first = true;
    for (const std::string& file : s.written) {
        text += line(first ? "Written:" : "", file);
        first = false;
    }
    if (!s.evidenceFolder.empty()) {
        text += line("Evidence:", s.evidenceFolder + ", " + std::to_string(s.evidence) +
                                      (s.evidence == 1 ? " echo (a WAV and a PNG)"
                                                       : " echoes (a WAV and a PNG each)"));
    }
    return text;
}

} // namespace detect::command
