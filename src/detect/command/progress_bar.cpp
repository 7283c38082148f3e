// SPDX-License-Identifier: MIT
#include "detect/command/progress_bar.h"

#include <algorithm>
#include <string>

namespace detect::command {

ProgressBar::ProgressBar(std::ostream& out, double totalSeconds, bool terminal)
    : out_(out), total_(totalSeconds), shown_(terminal && totalSeconds > shortestSeconds) {}

void ProgressBar::show(double doneSeconds) {
    if (!shown_) {
        return;
    }
    const int percent = std::clamp(static_cast<int>(100 * doneSeconds / total_), 0, 100);
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    std::string text = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(width - filled), '.') + "] ";
    text += (percent < 10 ? "  " : percent < 100 ? " " : "") + std::to_string(percent) + " %";
    out_ << text << std::flush;
}

void ProgressBar::finish() {
    if (shown_ && percent_ >= 0) {
        out_ << '\n';
    }
}

} // namespace detect::command
