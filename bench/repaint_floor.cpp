// SPDX-License-Identifier: MIT
// The floors of the idle cost: a widget the size of the chart repainted on a precise 55 ms
// timer, as the program redraws its chart on every tick of Timer1: whole, or with the argument
// "small" only a box of the clock label's size, the least a tick that shows anything can cost.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class Field : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), QColor(200, 200, 200));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool small = argc > 1 && std::strcmp(argv[1], "small") == 0;
    Field field;
    field.setAttribute(Qt::WA_OpaquePaintEvent);
    field.setWindowTitle(small ? QStringLiteral("repaint_floor_small")
                               : QStringLiteral("repaint_floor"));
    field.resize(684, 333);
    field.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &field, [&field, small] {
        if (small) {
            field.repaint(0, 0, 150, 24);
        } else {
            field.repaint();
        }
    });
    timer.start(55);
    return QApplication::exec();
}
