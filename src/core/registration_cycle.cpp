// SPDX-License-Identifier: MIT
#include "core/registration_cycle.h"

#include "core/observation_logs.h"
#include "platform/clock.h"
#include "platform/clock_text.h"
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/observation_files.h"
#include "platform/shown_text.h"

#include <cmath>

namespace core {

namespace {

// The product of a double and 1000 is exact in long double, so the rounding (to nearest, an
// exact half to even) sees the true value.
long double roundedMilliseconds(double seconds) {
    return std::nearbyint(static_cast<long double>(seconds) * 1000.0L);
}

} // namespace

std::uint32_t delayMilliseconds(double seconds, const std::string& text) {
    const long double ms = roundedMilliseconds(seconds);
    // 2^32 - 1 is reserved by pauses as "forever"; such a delay is refused with the negative ones.
    if (!(seconds >= 0) || ms > 4'294'967'294.0L) {
        throw platform::ConversionError("'" + platform::shownText(text) +
                                        "' is not a valid delay value");
    }
    return static_cast<std::uint32_t>(ms);
}

RegistrationCycle::RegistrationCycle(Tally& tally, MainWindowOps& window)
    : tally_(tally), window_(window) {}

void RegistrationCycle::startRun() {
    tally_.startTime = platform::timeNow();
    tally_.slotTimes[0] = tally_.startTime;
}

void RegistrationCycle::process() {
    window_.redrawChart();
    if (!tally_.signalOn) {
        return;
    }
    const std::int32_t slot = tally_.curSlot;
    tally_.slotTimes[static_cast<std::size_t>(slot)] = platform::timeNow();
    // delay only ever holds a value that delayMilliseconds accepted.
    platform::clock().pause(static_cast<std::uint32_t>(roundedMilliseconds(tally_.delay)));
    ++tally_.slotHits[static_cast<std::size_t>(slot)];
    listening_.registered();
    window_.setLastSignalCaption(platform::clockText(platform::timeNow()));
    const platform::LocalTime now = platform::clock().now();
    appendLine(platform::clockText(platform::dayFraction(now)), platform::registrationLogName(now));
}

void RegistrationCycle::checkerTimer() {
    if (!tally_.signalOn) {
        return;
    }
    const platform::LocalTime now = platform::clock().now();
    appendLine(platform::clockText(platform::dayFraction(now)), platform::samplingLogName(now));
}

void RegistrationCycle::tenMinTimer() {
    advanceSlot();
    listening_.minuteTick();
}

void RegistrationCycle::advanceSlot() {
    const bool boundaryMinute = platform::clock().now().minute % 10 == 0;
    if (boundaryMinute && !tally_.tenMinLatch) {
        // The last slot takes every registration from then on: no index leaves the arrays.
        if (tally_.curSlot < lastSlot) {
            ++tally_.curSlot;
        }
        tally_.tenMinLatch = true;
        return;
    }
    if (!boundaryMinute) {
        tally_.tenMinLatch = false;
    }
}

void RegistrationCycle::signalDown() {
    if (!listening_.on() || tally_.signalOn) {
        return; // a second press (of a double click, of another button) goes on with the hold
    }
    listening_.holdBegins();
    tally_.signalOn = true;
}

void RegistrationCycle::signalUp() {
    if (!tally_.signalOn) {
        return;
    }
    tally_.signalOn = false;
    listening_.holdEnds();
}

void RegistrationCycle::startListening() {
    if (!listening_.on()) {
        listening_.start();
    }
}

void RegistrationCycle::stopListening() {
    if (!listening_.on()) {
        return;
    }
    try {
        signalUp();
    } catch (...) {
        listening_.stop(); // the echo row is lost; the stop still happens
        throw;
    }
    listening_.stop();
}

void RegistrationCycle::stepDelay(UpDownDirection direction) {
    if (direction != UpDownDirection::None) {
        const double step = direction == UpDownDirection::Up ? 0.05 : -0.05;
        const std::string stepped =
            platform::decimalText(platform::parseDecimal(window_.delayText()) + step);
        // A step that would leave the range of a delay is refused before the box changes.
        delayMilliseconds(platform::parseDecimal(stepped), stepped);
        window_.setDelayText(stepped);
    }
    const std::string text = window_.delayText();
    const double seconds = platform::parseDecimal(text);
    const std::uint32_t interval = delayMilliseconds(seconds, text);
    tally_.delay = seconds;
    window_.setSamplingInterval(interval);
}

} // namespace core
