// SPDX-License-Identifier: MIT
#include "window_driver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTimerEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace uitest {

namespace {

// The timer keeps its id, so it stays active and stops as before, but the event loop ticks it
// once a day: a tick dropped by the filter would still reach the dispatch, which takes it for a
// handler that completed.
void stopRealTicks(ui::IntervalTimer* timer) {
    QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance(timer->thread());
    const int id = timer->timerId();
    if (id > 0 && loop->unregisterTimer(id)) {
        constexpr qint64 day = 24 * 60 * 60 * 1000;
        loop->registerTimer(id, day, Qt::CoarseTimer, timer);
    }
}

} // namespace

QAction* menuItem(const QMainWindow& window, const char* menu, const char* item) {
    const QString menuCaption = QString::fromUtf8(menu);
    const QString itemCaption = QString::fromUtf8(item);
    for (const QAction* entry : window.menuBar()->actions()) {
        if (entry->menu() == nullptr || entry->text() != menuCaption) {
            continue;
        }
        for (QAction* action : entry->menu()->actions()) {
            if (action->text() == itemCaption) {
                return action;
            }
        }
    }
    throw std::logic_error(std::string("no menu item \"") + item + "\" under \"" + menu + "\"");
}

ManualTicks::ManualTicks(TForm1& form) : QObject(&form) {
    for (ui::IntervalTimer* timer : {form.Timer1, form.checker, form.tenMin}) {
        timer->installEventFilter(this);
        stopRealTicks(timer);
    }
}

void ManualTicks::tick(ui::IntervalTimer* timer) {
    letThrough([timer] {
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    });
}

void ManualTicks::letThrough(const std::function<void()>& action) {
    delivering_ = true;
    action();
    delivering_ = false;
}

// A timer given a new interval ticks again; its first real tick is dropped and the rest stopped.
bool ManualTicks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Timer || delivering_) {
        return false;
    }
    stopRealTicks(static_cast<ui::IntervalTimer*>(watched));
    return true;
}

QImage shownOnScreen(const QWidget* widget) {
    QBackingStore* const store = widget->window()->backingStore();
    const auto* const surface =
        store == nullptr ? nullptr : dynamic_cast<QImage*>(store->paintDevice());
    if (surface == nullptr) {
        ADD_FAILURE() << "the window has no surface to read";
        return {};
    }
    return surface->copy(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

std::vector<ShownDialog> closeDialogs(const std::function<void()>& action,
                                      const std::function<void()>& whileOpen) {
    std::vector<ShownDialog> shown;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&shown, &whileOpen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            ShownDialog seen{dialog->windowTitle(), {}, false, false, dialog->width()};
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                seen.text = box->text();
                seen.stopIcon = box->icon() == QMessageBox::Critical;
                seen.hasIcon = box->icon() != QMessageBox::NoIcon;
            } else {
                for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                    seen.hasIcon = seen.hasIcon || !label->pixmap().isNull();
                    seen.text += label->text();
                }
            }
            shown.push_back(seen);
            if (whileOpen) {
                whileOpen();
            }
            dialog->done(QDialog::Accepted);
        }
    });
    watcher.start();
    if (action) {
        action();
    }
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
    return shown;
}

} // namespace uitest
