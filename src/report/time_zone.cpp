#include "report/time_zone.h"

namespace report {

std::string offsetText(int offsetSeconds) {
    if (offsetSeconds == 0) {
        return "UT";
    }
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    std::string text =
        std::string("UT") + (offsetSeconds < 0 ? "-" : "+") + std::to_string(magnitude / 3600);
    if (const int minutes = magnitude / 60 % 60; minutes != 0) {
        text += (minutes < 10 ? ":0" : ":") + std::to_string(minutes);
    }
    return text;
}

} // namespace report
