#include "detect/command/summary.h"

#include "detect/detections_file.h"
#include "platform/ut_time.h"

#include <cstdio>

namespace detect::command {
namespace {

std::string line(const char* label, const std::string& value) {
    std::string text = label;
    text.resize(17, ' ');
    return text + value + '\n';
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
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
    text += line("Sample rate:", number("%.0f Hz", s.sampleRate));
    text += line("Length:", number("%.1f s", s.seconds));
    text += line("Starts:", utcText(s.startMs));
    text += line("Time zone:", s.zone);
    text += line("Band:", bandText(s.band) + " Hz");
    text += line("Threshold:", number("%g dB", s.thresholdDb));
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
    return text;
}

} // namespace detect::command
