// SPDX-License-Identifier: MIT
#pragma once

#include "ui/secondary_window.h"

#include <QEventLoop>
#include <QString>
#include <initializer_list>

class QLabel;

namespace ui {

// A window that is shown modally: the program's other windows take no input until it is
// hidden again (by its close box or close()), and showModal returns only then. The event loop,
// and so the timers, run on meanwhile. Hidden, it keeps its texts, place and focus. It has the
// button-face colour and the program's window font; Esc closes it.
class ModalWindow : public SecondaryWindow {
    Q_OBJECT
public:
    ModalWindow(const QString& caption, Qt::WindowFlags flags);

    void showModal();
    // The control that has the focus when the window is next shown. Until one is set, that is the
    // first in tab order, and after a closing the one that had the focus then.
    static void setActiveControl(QWidget* control) { control->setFocus(); }

    void setVisible(bool visible) override;

protected:
    // A label of the window at that place, sized to its text.
    QLabel* label(int left, int top, const QString& text);
    // Tab moves through the controls in this order.
    static void tabOrder(std::initializer_list<QWidget*> order);

private:
    QEventLoop* modalLoop_ = nullptr;
};

} // namespace ui
