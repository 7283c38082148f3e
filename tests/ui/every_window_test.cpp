// SPDX-License-Identifier: MIT
// Every window and dialog of the program, opened as the observer opens them: by night red alone,
// wholly on the screen (run at 1024x768, 1366x768 and 1920x1080), every label's and button's
// text whole, and Esc closes each of them.

#include "window_fixture.h"

#include "detect/live_source.h"
#include "support/scripted_source.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/screen_fit.h"
#include "ui/station_dialog.h"
#include "ui/view_colours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <set>

namespace {

using uitest::WindowTest;

// The sound: a second of silence, so that the spectrum window opens without a box.
class QuietSound {
public:
    QuietSound() {
        ui::LiveAudio::installOpener([] {
            return ui::LiveAudio::Opened{
                std::make_unique<detect::LiveSource>(std::make_unique<testsupport::ScriptedSource>(
                                                         std::vector<float>(48000), 48000.0),
                                                     detect::DetectorSettings{}),
                detect::Band{}};
        });
    }
    ~QuietSound() { ui::LiveAudio::installOpener({}); }
};

// A main window with the dialogs the program makes at its start, in a folder with two logs.
class EveryWindow : public QuietSound, public WindowTest {
protected:
    EveryWindow() {
        testsupport::writeBytes(folder / "Log2024_3_5.vx.log", "12:00:01\r\n12:00:02\r\n");
        testsupport::writeBytes(folder / "DayLog2024_3_4.vx.log", std::string(48, '1'));
    }
    ~EveryWindow() override { ui::applyView(false); }

    TForm2 form2;
    TForm3 form3;
};

struct WindowCase {
    const char* name;
    // Opens the window from the main window; may not return before it is closed.
    std::function<void(TForm1&)> open;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

std::string byName(const testing::TestParamInfo<WindowCase>& info) {
    return info.param.name;
}

bool isWindowOfItsOwn(const QWidget* widget) {
    return widget->isWindow() && widget->isVisible() &&
           qobject_cast<const QMenu*>(widget) == nullptr &&
           (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog ||
            widget->windowType() == Qt::Tool);
}

// What the window shows once its contents have come: a file dialog's list of the folder.
void letItSettle(QWidget& window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (auto* list = window.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QElapsedTimer waited;
        waited.start();
        while (list->model()->rowCount(list->rootIndex()) < 2 && waited.elapsed() < 10000) {
            QTest::qWait(20);
        }
        EXPECT_GE(list->model()->rowCount(list->rootIndex()), 2) << "the folder's files listed";
    }
    QTest::qWait(50);
}

// Opens the case's window, runs the check with it once it is shown and settled, then closes it
// (when the check has not).
void withWindow(TForm1& form, const WindowCase& c, const std::function<void(QWidget&)>& check) {
    if (c.open == nullptr) {
        check(form);
        return;
    }
    std::set<QWidget*> before;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            before.insert(window);
        }
    }
    QWidget* shown = nullptr;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (shown == nullptr && isWindowOfItsOwn(window) && before.count(window) == 0) {
                shown = window;
                watch.stop();
                letItSettle(*window);
                check(*window);
                window->close();
            }
        }
    });
    watch.start();
    c.open(form);
    QElapsedTimer waited;
    waited.start();
    while (shown == nullptr && waited.elapsed() < 10000) {
        QTest::qWait(5);
    }
    ASSERT_NE(shown, nullptr) << c.name << ": no window opened";
}

// The place of the text cursor of the focused field, which Qt draws by inverting what is under
// it: the one light by night that is not the style's or the palette's.
QRect textCursor(const QWidget& window) {
    const QWidget* focused = window.focusWidget();
    if (const auto* box = qobject_cast<const QComboBox*>(focused)) {
        focused = box->lineEdit();
    }
    if (focused == nullptr || qobject_cast<const QLineEdit*>(focused) == nullptr) {
        return {};
    }
    const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return QRect(focused->mapTo(&window, cursor.topLeft()), cursor.size()).adjusted(-2, -2, 2, 2);
}

// Pixels whose green or blue is above the bound: a light the eye's rods see.
constexpr int greenBlueBound = 8;

class Windows : public EveryWindow, public testing::WithParamInterface<WindowCase> {};

TEST_P(Windows, ByNightShowRedAlone) {
    uitest::menuItem(form, "Вид", "Ночь")->trigger();
    withWindow(form, GetParam(), [](QWidget& window) {
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cursor = textCursor(window);
        int wrong = 0;
        QString first;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (std::max(qGreen(pixel), qBlue(pixel)) > greenBlueBound &&
                    !cursor.contains(x, y)) {
                    if (++wrong == 1) {
                        first = QStringLiteral("%1,%2 is %3,%4,%5")
                                    .arg(x)
                                    .arg(y)
                                    .arg(qRed(pixel))
                                    .arg(qGreen(pixel))
                                    .arg(qBlue(pixel));
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "\"" << window.windowTitle().toStdString() << "\": " << wrong
                            << " pixels with green or blue above " << greenBlueBound
                            << ", the first at " << first.toStdString();
    });
}

TEST_P(Windows, OpenWhollyOnTheScreen) {
    EXPECT_EQ(form.pos(), QPoint(209, 100)) << "the main window where it is placed, as it fits";
    withWindow(form, GetParam(), [](QWidget& window) {
        const QRect screen = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << "\"" << window.windowTitle().toStdString() << "\" at " << frame.x() << ","
            << frame.y() << " " << frame.width() << "x" << frame.height() << " on a screen of "
            << screen.width() << "x" << screen.height();
    });
}

// The width a label's text takes, line by line, or nothing to check for a picture or a
// word-wrapped text, which the height tells.
void expectWhole(const QLabel& label, const QWidget& window) {
    const std::string where = "\"" + window.windowTitle().toStdString() + "\", label \"" +
                              label.text().left(40).toStdString() + "\"";
    if (label.wordWrap()) {
        EXPECT_LE(label.heightForWidth(label.width()), label.height()) << where << ": cut below";
        return;
    }
    int widest = 0;
    for (const QString& line : label.text().split(u'\n')) {
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(line));
    }
    if (label.textFormat() != Qt::RichText && !Qt::mightBeRichText(label.text())) {
        EXPECT_LE(widest, label.contentsRect().width()) << where << ": cut at the right";
    }
}

TEST_P(Windows, ShowEveryTextWhole) {
    withWindow(form, GetParam(), [](QWidget& window) {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&window) && !label->text().isEmpty()) {
                expectWhole(*label, window);
            }
        }
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&window) && !button->text().isEmpty()) {
                // A push button's least width is more than its text needs.
                const int needed =
                    qobject_cast<const QPushButton*>(button) != nullptr
                        ? button->fontMetrics().horizontalAdvance(button->text()) +
                              2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin)
                        : button->sizeHint().width();
                EXPECT_LE(needed, button->width())
                    << "\"" << window.windowTitle().toStdString() << "\", \""
                    << button->text().toStdString() << "\" cut";
            }
        }
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            if (control->isVisibleTo(&window) && control->parentWidget() == &window) {
                const QRect place(control->pos(), control->size());
                EXPECT_TRUE(window.rect().contains(place))
                    << "\"" << window.windowTitle().toStdString()
                    << "\": " << control->metaObject()->className() << " \""
                    << control->objectName().toStdString() << "\" beyond the window's edge";
            }
        }
        if (const auto* tree = window.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            const QAbstractItemView* list = tree;
            for (int column = 1; column < tree->header()->count(); ++column) {
                EXPECT_GE(tree->header()->sectionSize(column), list->sizeHintForColumn(column))
                    << "column " << column << " of the file list cut";
            }
        }
    });
}

// The main window is left through its menu, not by Esc.
class SecondaryWindows : public Windows {};

TEST_P(SecondaryWindows, CloseOnEsc) {
    withWindow(form, GetParam(), [](QWidget& window) {
        QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible())
            << "\"" << window.windowTitle().toStdString() << "\" still open after Esc in "
            << target->metaObject()->className();
    });
}

// Opens by choosing the menu's item.
std::function<void(TForm1&)> chosen(const char* menu, const char* item) {
    return [menu, item](TForm1& form) { uitest::menuItem(form, menu, item)->trigger(); };
}

// Each window beside the main one, as the observer opens it.
std::vector<WindowCase> secondaryWindows() {
    return {
        WindowCase{"Observatory", chosen("Обсерватория", "Ввести данные")},
        WindowCase{"Port", chosen("Обсерватория", "Настройки COM-порта")},
        WindowCase{"Station", chosen("Обсерватория", "Станция RMOB...")},
        WindowCase{"Month", chosen("Вид", "Месяц")},
        WindowCase{"Spectrum", chosen("Вид", "Спектр")},
        WindowCase{"Events", chosen("Вид", "События")},
        WindowCase{"Activity", chosen("Вид", "Активность")},
        WindowCase{"Help", chosen("Помощь", "Справка")},
        WindowCase{"About", chosen("Помощь", "О программе")},
        WindowCase{"ErrorBox",
                   [](TForm1& form) {
                       form.delayI->setText(QStringLiteral("abc"));
                       QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, QPoint(8, 4));
                   }},
        WindowCase{"Open", chosen("Файл", "Открыть наблюдение")},
        WindowCase{"SaveAs", chosen("Файл", "Сохранить как...")},
    };
}

std::vector<WindowCase> everyWindow() {
    std::vector<WindowCase> windows{WindowCase{"Main", nullptr}};
    const std::vector<WindowCase> others = secondaryWindows();
    windows.insert(windows.end(), others.begin(), others.end());
    return windows;
}

INSTANTIATE_TEST_SUITE_P(OfTheProgram, Windows, testing::ValuesIn(everyWindow()), byName);
INSTANTIATE_TEST_SUITE_P(OfTheProgram, SecondaryWindows, testing::ValuesIn(secondaryWindows()),
                         byName);

// The note under the station's fields breaks between words, never inside the example line of
// ~/.netrc, laid out as the label lays it out at its width.
TEST_F(EveryWindow, TheStationNoteKeepsTheNetrcLineWhole) {
    TStationForm station;
    const auto* note = station.findChild<QLabel*>(QStringLiteral("PasswordNote"));
    ASSERT_NE(note, nullptr);
    QTextDocument laidOut;
    laidOut.setDefaultFont(note->font());
    laidOut.setDocumentMargin(0);
    if (note->textFormat() == Qt::RichText) {
        laidOut.setHtml(note->text());
    } else {
        laidOut.setPlainText(note->text());
    }
    laidOut.setTextWidth(note->contentsRect().width());
    const QString shown = laidOut.toPlainText();
    const auto lineAt = [&laidOut](int position) {
        const QTextBlock block = laidOut.findBlock(position);
        return std::pair(
            block.blockNumber(),
            block.layout()->lineForTextPosition(position - block.position()).lineNumber());
    };
    const int from = static_cast<int>(shown.indexOf(QStringLiteral("machine")));
    const int to = static_cast<int>(shown.indexOf(QStringLiteral("пароль»")));
    ASSERT_GE(from, 0) << shown.toStdString();
    ASSERT_GT(to, from) << shown.toStdString();
    EXPECT_EQ(lineAt(from), lineAt(to)) << "the example broken: " << shown.toStdString();
    EXPECT_LE(laidOut.size().height(), note->height()) << "the note cut below";
}

// The placement itself, on screens side by side and on one that does not start at 0,0.
struct Fit {
    const char* name;
    QRect frame;
    QRect available;
    QRect expected;
};

class Placement : public testing::TestWithParam<Fit> {};

TEST_P(Placement, MovesInByAsLittleAsItTakes) {
    const Fit& f = GetParam();
    EXPECT_EQ(ui::fitOnScreen(f.frame, f.available), f.expected) << f.name;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    testing::Values(
        Fit{"MainWindowAt1024x768Stays",
            {209, 100, 696, 480},
            {0, 0, 1024, 768},
            {209, 100, 696, 480}},
        Fit{"MainWindowAt1366x768Stays",
            {209, 100, 696, 480},
            {0, 0, 1366, 768},
            {209, 100, 696, 480}},
        Fit{"SpectrumBelowTheBottomMovesUp",
            {200, 699, 808, 366},
            {0, 0, 1280, 1024},
            {200, 658, 808, 366}},
        Fit{"HelpCutAtTheBottomMovesUp",
            {720, 439, 568, 630},
            {0, 0, 1366, 768},
            {720, 138, 568, 630}},
        Fit{"OffTheLeftAndTopMovesIn", {-50, -20, 300, 200}, {0, 0, 1024, 768}, {0, 0, 300, 200}},
        Fit{"OffTheRightMovesLeft", {900, 10, 300, 200}, {0, 0, 1024, 768}, {724, 10, 300, 200}},
        Fit{"TallerThanTheScreenIsCut",
            {100, 100, 400, 900},
            {0, 0, 1024, 768},
            {100, 0, 400, 768}},
        Fit{"WiderAndTallerIsCutBothWays",
            {10, 10, 2000, 1200},
            {0, 0, 1920, 1080},
            {0, 0, 1920, 1080}},
        Fit{"OnTheSecondScreenStaysThere",
            {2000, 100, 600, 400},
            {1920, 0, 1366, 768},
            {2000, 100, 600, 400}},
        Fit{"PastTheSecondScreensRightEdge",
            {3200, 500, 600, 400},
            {1920, 0, 1366, 768},
            {2686, 368, 600, 400}},
        Fit{"BelowATaskBarAtTheTop", {100, 0, 300, 200}, {0, 32, 1024, 736}, {100, 32, 300, 200}}),
    [](const testing::TestParamInfo<Fit>& fit) { return std::string(fit.param.name); });

} // namespace
