// SPDX-License-Identifier: MIT
// Вид -> "Спектр": the receiver's sound seen, in a window of its own.

#include "ui/Unit1.h"

#include "ui/spectrum_window.h"

void TForm1::spectrumItemClick() {
    if (!spectrumWindow_) {
        spectrumWindow_ = new ui::SpectrumWindow(*liveAudio, this);
    }
    spectrumWindow_->show();
    spectrumWindow_->raise();
    spectrumWindow_->activateWindow();
}
