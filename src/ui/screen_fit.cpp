// SPDX-License-Identifier: MIT
#include "ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

// A sizeable window's frame at 96 dots per inch: 4 pixels each side and a 26-pixel caption.
constexpr QMargins frameAllowance{4, 26, 4, 4};

int fitRange(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) {
        return areaStart;
    }
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

QScreen* screenOf(const QWidget& window, const QRect& frame) {
    if (QScreen* under = QGuiApplication::screenAt(frame.center())) {
        return under;
    }
    return window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
}

// The window a new one opens over: its parent's, else the one the observer is in.
const QWidget* ownerOf(const QWidget& window) {
    if (const QWidget* parent = window.parentWidget()) {
        return parent->window();
    }
    const QWidget* active = QApplication::activeWindow();
    return active != &window ? active : nullptr;
}

bool placedOnScreen(const QWidget& window) {
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default: // menus, tool tips and the like place themselves
        return false;
    }
}

class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && placedOnScreen(*widget)) {
                placeOnScreen(*widget);
            }
        }
        return false;
    }
};

} // namespace

QRect fitOnScreen(const QRect& frame, const QRect& available) {
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    return {fitRange(frame.x(), frame.width(), available.x(), available.width()),
            fitRange(frame.y(), frame.height(), available.y(), available.height()), width, height};
}

QMargins frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client) {
        return frameAllowance;
    }
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void placeOnScreen(QWidget& window) {
    const QMargins margins = frameMarginsOf(window);
    QRect frame(window.pos(), window.size().grownBy(margins));
    if (!window.testAttribute(Qt::WA_Moved)) {
        const QWidget* owner = ownerOf(window);
        frame.moveCenter(owner != nullptr ? owner->frameGeometry().center()
                                          : screenOf(window, frame)->availableGeometry().center());
    }
    const QRect fitted = fitOnScreen(frame, screenOf(window, frame)->availableGeometry());
    if (fitted.size() != frame.size()) {
        window.resize(fitted.size().shrunkBy(margins).expandedTo(window.minimumSize()));
    }
    if (fitted.topLeft() != window.pos() || !window.testAttribute(Qt::WA_Moved)) {
        window.move(fitted.topLeft());
    }
}

void keepWindowsOnScreen(QApplication& application) {
    application.installEventFilter(new ScreenKeeper(&application));
}

} // namespace ui
