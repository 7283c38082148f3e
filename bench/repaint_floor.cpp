// The floor of the idle cost: a widget the size of the chart, painted whole on a precise 55 ms
// timer, as the program redraws its chart on every tick of Timer1.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Field : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(200, 200, 200));
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Field field;
    field.setAttribute(Qt::WA_OpaquePaintEvent);
    field.setWindowTitle(QStringLiteral("repaint_floor"));
    field.resize(684, 333);
    field.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &field, [&field] { field.repaint(); });
    timer.start(55);
    return QApplication::exec();
}
