// SPDX-License-Identifier: MIT
// Наблюдения -> "Старт" and "Стоп": whether presses on the signal picture register. The tally,
// the slot clock and the chart go on either way; the journal records each change. Closing the
// main window stops the listening and ends the program, every other window closing with it.

#include "ui/Unit1.h"

#include "ui/error_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScopeGuard>

void TForm1::N8Click() {
    // The menu and the header follow the state also when the journal's row fails.
    const auto shown = qScopeGuard([this] { showListening(); });
    cycle_.startListening();
}

void TForm1::N9Click() {
    const auto shown = qScopeGuard([this] { showListening(); });
    cycle_.stopListening();
}

void TForm1::showListening() {
    const bool listening = cycle_.listening();
    N8->setEnabled(!listening);
    N9->setEnabled(listening);
    pausedLabel->setVisible(!listening);
    followAutoCount();
    followKeeping();
}

// The failure is reported here rather than unwound through the toolkit's close.
void TForm1::closeEvent(QCloseEvent* event) {
    bool recorded = false;
    ui::runHandler(this, QEvent::Close, [this, &recorded] {
        N9Click();
        recorded = true;
    });
    event->setAccepted(recorded);
    if (recorded) {
        closeOtherWindows();
    }
}

// The program ends when its last window closes; a window without a parent (the month window,
// the guide) would otherwise keep it running after the main window.
void TForm1::closeOtherWindows() {
    QList<QPointer<QWidget>> others;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            others.append(window);
        }
    }
    for (const QPointer<QWidget>& window : others) {
        if (window) {
            window->close();
        }
    }
}
