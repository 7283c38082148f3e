// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

namespace detect::command {

// "[#########...........]  45 %" on one line of standard error, redrawn in place as a
// recording is read; for recordings over a minute, and only on a terminal, so that a log of
// standard error holds no carriage returns.
class ProgressBar {
public:
    ProgressBar(std::ostream& out, double totalSeconds, bool terminal);
    void show(double doneSeconds);
    // Ends the line, when the bar was shown.
    void finish();

    static constexpr double shortestSeconds = 60;

private:
    std::ostream& out_;
    double total_;
    bool shown_;
    int percent_ = -1;
};

} // namespace detect::command
