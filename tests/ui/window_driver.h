// SPDX-License-Identifier: MIT
#pragma once

#include "ui/Unit1.h"
#include "ui/interval_timer.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace uitest {

// Takes the window's timers off the wall clock: the event loop no longer ticks them, and a test
// delivers a tick through the application's dispatch, as the event loop would.
class ManualTicks : public QObject {
public:
    explicit ManualTicks(TForm1& form);
    void tick(ui::IntervalTimer* timer);
    // Runs the action with the ticks it sends the timers let through, as tick's own.
    void letThrough(const std::function<void()>& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool delivering_ = false;
};

// The item of the window's menu bar with this caption under the menu of that caption, found as
// the observer finds it; throws, naming both, when there is none.
QAction* menuItem(const QMainWindow& window, const char* menu, const char* item);

// What the widget shows now: its pixels on its window's surface, without repainting it.
QImage shownOnScreen(const QWidget* widget);

// A dialog as it was seen on screen.
struct ShownDialog {
    QString caption;
    QString text;
    bool stopIcon = false;
    bool hasIcon = false;
    int width = 0;
};

// Runs the action (which may open a modal dialog), then lets the event loop open what is due
// (the error box opens after the failed dispatch); runs whileOpen with each dialog open, then
// closes it. Returns what was shown.
std::vector<ShownDialog> closeDialogs(const std::function<void()>& action = {},
                                      const std::function<void()>& whileOpen = {});

} // namespace uitest
