// SPDX-License-Identifier: MIT
#pragma once

#include "core/listening.h"
#include "core/main_window_ops.h"
#include "core/tally.h"
#include "core/up_down_direction.h"

namespace core {

// The registration cycle: what the timers, the signal picture and the delay control do to the
// tally. Every operation runs on the event loop's thread.
class RegistrationCycle {
public:
    RegistrationCycle(Tally& tally, MainWindowOps& window);

    // Start of the run: the time of day into startTime and slot 0.
    void startRun();
    // Timer1: redraw the chart, then register the signal while it is present.
    void process();
    // checker: one sample into the sampling log while the signal is present.
    void checkerTimer();
    // tenMin: advance the slot at the first tick of each minute that is a multiple of ten; the
    // journal's alive row once a minute while listening.
    void tenMinTimer();
    // A press sets the signal while listening; a press while stopped registers nothing.
    void signalDown();
    // Clears the signal: a release, or anything else that ends a hold. The end of a hold writes
    // its echo row to the journal.
    void signalUp();
    // "Старт" and the program's start: listening from now on, the journal's start row.
    // Nothing while listening.
    void startListening();
    // "Стоп" and the program's end: a held signal ends (its echo row), presses register nothing
    // from now on, the journal gets stop. The tally and the slot clock go on. Nothing while
    // stopped.
    void stopListening();
    bool listening() const { return listening_.on(); }
    // The delay arrows, before each change of their position: the delay box's text one step of
    // 0,05 s in that direction (none for None), then that text in force as the delay and as the
    // sampling interval.
    void stepDelay(UpDownDirection direction);

    const Tally& tally() const { return tally_; }

private:
    void advanceSlot();

    Tally& tally_;
    MainWindowOps& window_;
    Listening listening_;
};

// Milliseconds of a delay in seconds, rounded to the nearest, an exact half to even. Throws
// ConversionError naming the text when the delay is negative or too long for a pause.
std::uint32_t delayMilliseconds(double seconds, const std::string& text);

} // namespace core
