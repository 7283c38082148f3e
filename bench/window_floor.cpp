// SPDX-License-Identifier: MIT
// The floor of the idle cost in the program's own window: the main window's widgets as the
// program builds them (the menu bar, the header panel with its labels, the signal picture, the
// delay box and its arrows, the framed chart area), with the chart area filled whole on a
// precise 55 ms timer and the header's clock label given the time when its second changes, and
// a second timer of 997 ms as the program has. What the program costs above it is its own work
// on a tick: the chart's drawing beyond one fill, the registration step and the clock's text.
#include "ui/auto_size_label.h"
#include "ui/picture_box.h"
#include "ui/signal_picture.h"
#include "ui/up_down.h"
#include "ui/window_font.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>
#include <string_view>

namespace {

const QColor maroon(128, 0, 0);
const QColor green(0, 128, 0);
const QColor skyBlue(166, 202, 240);
const QColor cream(255, 251, 240);

class Field : public QWidget {
public:
    explicit Field(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), QColor(200, 200, 200));
    }
};

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

struct Caption {
    int left;
    int top;
    const char16_t* text;
    bool value;
};

// The header's captions and values where the program places them, with their first texts.
constexpr Caption captions[] = {
    {16, 8, u"Место: ", false},
    {16, 32, u"Широта", false},
    {16, 56, u"Долгота", false},
    {160, 8, u"Высота", false},
    {160, 32, u"Наблюдатель", false},
    {160, 56, u"Задержка, сек:", false},
    {328, 8, u"Начало наблюдений:", false},
    {64, 8, u"Llocation", true},
    {64, 32, u"LLat", true},
    {64, 56, u"LLong", true},
    {240, 8, u"LAlt", true},
    {240, 32, u"Lobserver", true},
    {440, 8, u"00:00:00", true},
    {328, 32, u"Предыдущий сигнал:", false},
    {440, 32, u"00:00:00", true},
};

class Window : public QMainWindow {
public:
    Window() {
        setWindowTitle(QStringLiteral("repaint_floor_window"));
        setFont(ui::windowFont(11));
        auto* client = new QWidget(this);
        paintBackground(client, maroon);
        setCentralWidget(client);

        auto* chartArea = new QFrame(client);
        chartArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        chartArea->setLineWidth(2);
        paintBackground(chartArea, Qt::black);
        field_ = new Field(chartArea);
        auto* inChartArea = new QVBoxLayout(chartArea);
        inChartArea->setContentsMargins(0, 0, 0, 0);
        inChartArea->addWidget(field_);

        auto* panel = new QFrame(client);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        panel->setFixedHeight(89);
        paintBackground(panel, maroon);
        clock_ = new ui::AutoSizeLabel(QStringLiteral("Сейчас 00:00:00"), skyBlue, green, panel);
        clock_->setFont(ui::windowFont(20));
        clock_->move(536, 8);
        for (const Caption& caption : captions) {
            auto* label = new ui::AutoSizeLabel(QString::fromUtf16(caption.text),
                                                caption.value ? cream : skyBlue, maroon, panel);
            label->move(caption.left, caption.top);
        }
        (new ui::PictureBox(ui::signalPicture(), panel))->move(328, 48);
        auto* delay = new QLineEdit(panel);
        delay->setGeometry(248, 56, 41, 21);
        delay->setText(QStringLiteral("0,1"));
        (new ui::UpDown(0, 100, panel))->setGeometry(288, 56, 17, 22);

        auto* rows = new QVBoxLayout(client);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addWidget(panel);
        rows->addWidget(chartArea, 1);

        // "-" is a separator.
        const char16_t* const menus[][6] = {
            {u"Файл", u"Открыть наблюдение", u"Сохранить", u"Сохранить как...", u"-", u"Выход"},
            {u"Наблюдения", u"Старт", u"Стоп"},
            {u"Вид", u"Ночь", u"День"},
            {u"Обсерватория", u"Ввести данные", u"Настройки COM-порта"},
            {u"Помощь", u"Справка", u"О программе"},
        };
        for (const auto& items : menus) {
            QMenu* menu = menuBar()->addMenu(QString::fromUtf16(items[0]));
            for (int i = 1; i < 6 && items[i] != nullptr; ++i) {
                if (items[i] == std::u16string_view(u"-")) {
                    menu->addSeparator();
                } else {
                    menu->addAction(QString::fromUtf16(items[i]));
                }
            }
        }
        // Beside the program's window on the benchmark's screen, over as little of it as fits.
        move(580, 340);
        resize(688, 426 + menuBar()->sizeHint().height());
    }

    // A tick: the chart area filled whole, and the clock's new second. The local time is
    // taken only then: taking it asks the system for the zone again each time.
    void tick() {
        field_->repaint();
        const std::time_t now = std::time(nullptr);
        if (now != shownSecond_) {
            shownSecond_ = now;
            clock_->setText(QStringLiteral("Сейчас:") +
                            QTime::currentTime().toString(QStringLiteral("H:mm:ss")));
        }
    }

private:
    Field* field_;
    ui::AutoSizeLabel* clock_;
    std::time_t shownSecond_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.show();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &window, [&window] { window.tick(); });
    ticks.start(55);
    QTimer slowTicks;
    slowTicks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&slowTicks, &QTimer::timeout, &window, [] {});
    slowTicks.start(997);
    return QApplication::exec();
}
