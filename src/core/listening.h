// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace core {

// Whether the observation listens, the hold of the signal in progress, and the rows they leave
// in the journal: start and stop, an echo at the end of each hold, alive once a minute while
// listening. Each operation changes the state first and then appends its row, so a failing
// append (platform::FileError, thrown on) costs the journal's row and nothing else.
class Listening {
public:
    bool on() const { return on_; }

    void start();
    void stop();
    // A hold of the signal begins, one of its registrations is counted, it ends (its echo row).
    void holdBegins();
    void registered();
    void holdEnds();
    // The alive row, once a minute has passed since the last start or alive row (or the clock
    // has gone back since); nothing while stopped.
    void minuteTick();

private:
    bool on_ = false;
    platform::ClockReading press_;
    std::int32_t holdRegistrations_ = 0;
    std::int64_t lastRowUtc_ = 0; // milliseconds since 1970, UT
};

} // namespace core
