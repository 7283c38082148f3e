// SPDX-License-Identifier: MIT
#pragma once

#include "core/main_window_ops.h"

#include <cstdint>
#include <string>

namespace coretest {

// The main window as a run without a screen needs it: a delay box holding "0", nothing shown.
class QuietWindow final : public core::MainWindowOps {
public:
    void redrawChart() override {}
    void setLastSignalCaption(const std::string&) override {}
    std::string delayText() const override { return "0"; }
    void setDelayText(const std::string&) override {}
    void setSamplingInterval(std::uint32_t) override {}
};

} // namespace coretest
