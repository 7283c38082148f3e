#include "report/summary.h"

namespace report {
namespace {

std::string line(const char* label, const std::string& value) {
    std::string text = label;
    text.resize(17, ' ');
    return text + value + '\n';
}

std::string line(const char* label, std::size_t value) {
    return line(label, std::to_string(value));
}

} // namespace

std::string summaryText(const Summary& s) {
    std::string text = line("Month:", isoText(s.month) + " (UT)");
    text += line("Time zone:", s.zone);
    text += line("Counting:", s.count == CountMode::echoes ? "echoes" : "registrations");
    text += line("Files read:", s.filesRead);
    text += line("Lines read:", s.linesRead);
    text += line("Lines counted:", s.linesCounted);
    text += line("Echoes:", s.echoes);
    text += line("Hours observed:", static_cast<std::size_t>(s.hoursObserved));
    text += line("Lines refused:", s.linesRefused);
    for (const std::string& note : s.notes) {
        text += line("Note:", note);
    }
    for (std::size_t i = 0; i < s.written.size(); ++i) {
        text += line(i == 0 ? "Written:" : "", s.written[i]);
    }
    return text;
}

} // namespace report
