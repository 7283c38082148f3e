// SPDX-License-Identifier: MIT
#pragma once

#include "ui/live_audio.h"
#include "ui/secondary_window.h"
#include "ui/waterfall.h"

class QLabel;

namespace ui {

// Вид -> "Спектр": the receiver's sound as a waterfall beside the main window, with a line of
// what the capture is doing. Showing it starts the capture, closing it lets it go.
class SpectrumWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // A window of its own, beside its parent.
    SpectrumWindow(LiveAudio& audio, QWidget* parent);

    Waterfall* waterfall() const { return waterfall_; }
    QLabel* status() const { return status_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void takeBatch(const detect::LiveBatch& batch, std::int64_t originMs,
                   std::int64_t localOffsetMs);
    void showState();

    LiveAudio& audio_;
    Waterfall* waterfall_;
    QLabel* status_;
    std::int64_t originMs_ = -1;
    int echoes_ = 0;
    std::uint64_t overruns_ = 0;
};

} // namespace ui
