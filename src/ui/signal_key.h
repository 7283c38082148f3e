// SPDX-License-Identifier: MIT
#pragma once

#include "ui/signal_control.h"

#include <QObject>
#include <QString>

class QWidget;

namespace ui {

// The key (or the foot pedal that types one) that holds the signal as the left button does on
// the signal picture: its press is a press, its release a release. It works whichever control
// of the window has the focus, and no control sees it: it never types into a text box, nor
// triggers a shortcut. Repeats of a held key are no presses nor releases of their own, also
// where the toolkit does not mark them. The release counts wherever it goes, to a box or dialog
// over the window too, which never sees the held key; one that went to another program is
// noticed from the key state the window system reports.
class SignalKey : public QObject, public SignalControl {
    Q_OBJECT
public:
    // Space, for the controls of that window.
    explicit SignalKey(QWidget* window);

    int key() const { return key_; }
    void setKey(int key) { key_ = key; }

    void noticeRelease() override;

signals:
    void keyDown();
    void keyUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    int key_;
    // Pressed in the window and its release not seen yet; its scan code for asking the system.
    bool held_ = false;
    quint32 scanCode_ = 0;
};

// The key of a name as Qt writes key names ("Space", "F9", "B", "PgDown"). Throws
// std::runtime_error naming the setting "[input] key=" of the settings file when the name is no
// single key.
int signalKeyNamed(const QString& name);

} // namespace ui
