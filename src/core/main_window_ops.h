// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace core {

// The few operations of the main window that the registration cycle needs. The window
// supplies them; tests supply their own.
class MainWindowOps {
public:
    virtual ~MainWindowOps() = default;
    // Redraws the chart from the tally as it is now.
    virtual void redrawChart() = 0;
    // The caption of the previous-signal label (Label11).
    virtual void setLastSignalCaption(const std::string& text) = 0;
    // The text of the delay box (delayI), read and written.
    virtual std::string delayText() const = 0;
    virtual void setDelayText(const std::string& text) = 0;
    // The interval of the sampling timer (checker); 0 stops it until another value is set.
    virtual void setSamplingInterval(std::uint32_t milliseconds) = 0;
};

} // namespace core
