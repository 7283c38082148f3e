// SPDX-License-Identifier: MIT
#include "ui/signal_key.h"

#include "platform/shown_text.h"
#include "ui/key_state.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>
#include <optional>
#include <stdexcept>

namespace ui {

SignalKey::SignalKey(QWidget* window) : QObject(window), window_(window), key_(Qt::Key_Space) {
    QCoreApplication::instance()->installEventFilter(this);
}

// While the key is held, all its events are the signal's, wherever they go: a box that opens
// meanwhile must not take its repeats for presses of its button.
bool SignalKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != key_) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    const bool inWindow = widget != nullptr && widget->window() == window_;
    const bool taken = inWindow || held_;
    if (type == QEvent::ShortcutOverride) {
        // Taken as the focused control's own key, so that no shortcut takes it first.
        if (taken) {
            event->accept();
        }
        return taken;
    }
    if (key->isAutoRepeat()) {
        return taken;
    }
    if (type == QEvent::KeyPress) {
        if (inWindow && !held_) {
            held_ = true;
            scanCode_ = key->nativeScanCode();
            emit keyDown();
        }
        return taken;
    }
    // A repeat the toolkit did not recognise comes as a release and a press while the key is
    // down: the window system's key state tells it from the real release.
    if (held_ && reportedKeyDown(scanCode_) != std::optional<bool>(true)) {
        held_ = false;
        emit keyUp();
    }
    return taken;
}

void SignalKey::noticeRelease() {
    if (!held_) {
        return;
    }
    const auto down = reportedKeyDown(scanCode_);
    if (down && !*down) {
        held_ = false;
        emit keyUp();
    }
}

int signalKeyNamed(const QString& name) {
    const QKeySequence keys = QKeySequence::fromString(name, QKeySequence::PortableText);
    const bool oneKey = keys.count() == 1 && keys[0].key() != Qt::Key_unknown &&
                        (keys[0].keyboardModifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!oneKey) {
        throw std::runtime_error("Клавиша сигнала «" + platform::shownText(name.toStdString()) +
                                 "» в observ.inf ([input] key=) неизвестна; действует Space");
    }
    return keys[0].key();
}

} // namespace ui
