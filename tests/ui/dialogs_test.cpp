// SPDX-License-Identifier: MIT
// The observatory dialog and the device port dialog over a main window, each test with a
// settings file of its own whose values differ from every text of the dialogs' layouts.

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* storedSettings = "[observatory]\n"
                                       "alt=350\n"
                                       "long=30\n"
                                       "lat=60\n"
                                       "name=Звенигород\n"
                                       "observer=Иванов\n"
                                       "memo=старое\n"
                                       "[COM]\n"
                                       "N=3\n"
                                       "baud=19200\n";

// XDG_CONFIG_HOME in a folder of the test's own holding storedSettings; the old value back
// afterwards. A base of the fixture, so that it is in place before the main window loads.
class StoredSettings {
public:
    StoredSettings() {
        fs::create_directories(folder());
        testsupport::writeBytes(file(), storedSettings);
    }
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    ~StoredSettings() { platform::setBeforeReplaceHook({}); }

    fs::path folder() const { return home_.folder(); }
    fs::path file() const { return home_.file(); }
    std::string content() const { return testsupport::readBytes(file()); }

    // The value in the settings file, or in the copy kept by failWrite.
    std::string stored(const char* section, const char* key) const {
        const fs::path from = fs::exists(kept()) ? kept() : file();
        return platform::readProfileString({"radiometeor", from.string()}, section, key,
                                           "<absent>");
    }

    // 0: the settings folder is a plain file, so no write can create the settings file. A number
    // from 1: that write fails at its last step, the rename into place, because a folder stands
    // where the file was; the file as the earlier writes left it is kept aside.
    void failWrite(int number) {
        if (number == 0) {
            fs::remove_all(folder());
            testsupport::writeBytes(folder(), "");
            return;
        }
        platform::setBeforeReplaceHook([this, number, calls = 0]() mutable {
            if (++calls == number) {
                fs::rename(file(), kept());
                fs::create_directories(file() / "in the way");
            }
        });
    }

private:
    fs::path kept() const { return home_ / "observ.inf as kept"; }

    testsupport::ConfigHome home_;
};

// What the observatory dialog's fields show, in the order of its tab chain's first fields.
struct ObservatoryShown {
    const char* latitude;
    const char* longitude;
    const char* placeName;
    const char* altitude;
    const char* observerName;
    const char* notes;
};

class DialogTest : public StoredSettings, public uitest::WindowTest {
protected:
    void expectObservatory(const ObservatoryShown& expected) const {
        EXPECT_EQ(form2.ComboBox1->currentText(), QString::fromUtf8(expected.latitude));
        EXPECT_EQ(form2.ComboBox2->currentText(), QString::fromUtf8(expected.longitude));
        EXPECT_EQ(form2.Edit1->text(), QString::fromUtf8(expected.placeName));
        EXPECT_EQ(form2.alt->text(), QString::fromUtf8(expected.altitude));
        EXPECT_EQ(form2.observer->text(), QString::fromUtf8(expected.observerName));
        EXPECT_EQ(form2.Memo1->toPlainText(), QString::fromUtf8(expected.notes));
    }

    TForm2 form2;
    TForm3 form3;
};

// Runs open, which is to show a window modally, and during inside the window's own event
// loop; then closes the window if it is still open, so that open returns. Returns whether a
// modal window was open.
bool whileModal(const std::function<void()>& open,
                const std::function<void(QWidget*)>& during = {}) {
    QWidget* shown = nullptr;
    QTimer inside;
    inside.setSingleShot(true);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        shown = QApplication::activeModalWidget();
        if (shown != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(shown));
            if (during) {
                during(shown);
            }
            shown->close();
        }
    });
    inside.start(0);
    open();
    return shown != nullptr;
}

// Key clicks that type the text, Cyrillic letters too (QTest::keyClicks takes only ASCII).
void typeKeys(QWidget* control, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, control, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    }
}

// Replaces the field's text by typing, the focus in the field.
void type(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    } else if (auto* box = qobject_cast<QComboBox*>(field)) {
        box->lineEdit()->selectAll();
    }
    QTest::keyClick(field, Qt::Key_Backspace);
    typeKeys(field, text);
}

// The text a control shows.
QString shownText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return box->currentText();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) {
        return memo->toPlainText();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// A table row prints as its name, and names its test.
template <typename Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

const auto byName = [](const auto& test) { return std::string(test.param.name); };

// The handler fails with exactly that message.
template <typename Handler> void expectFailure(Handler&& handler, const std::string& message) {
    try {
        handler();
        ADD_FAILURE() << "no failure; expected \"" << message << '"';
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// ---- Layout

struct Control {
    const char* dialog;
    const char* name;
    QRect geometry; // an empty size: a label, sized to its text
    const char* text;
};

void PrintTo(const Control& c, std::ostream* os) {
    *os << c.dialog << '.' << c.name;
}

const Control form2Layout[] = {
    {"Form2", "Bevel1", {0, 0, 201, 393}, ""},
    {"Form2", "Label1", {8, 8, 0, 0}, "Данные о месте наблюдения"},
    {"Form2", "ComboBox1", {8, 32, 89, 21}, "55"},
    {"Form2", "Label2", {104, 32, 0, 0}, "Широта"},
    {"Form2", "ComboBox2", {8, 64, 89, 21}, "55"},
    {"Form2", "Label3", {104, 64, 0, 0}, "Долгота"},
    {"Form2", "Edit1", {8, 96, 185, 21}, "Название места"},
    {"Form2", "alt", {8, 128, 73, 21}, "0"},
    {"Form2", "UpDown1", {81, 128, 16, 21}, ""},
    {"Form2", "Label5", {104, 128, 0, 0}, "Высота"},
    {"Form2", "observer", {8, 160, 185, 21}, "Наблюдатель"},
    {"Form2", "Label4", {8, 192, 0, 0}, "Для заметок"},
    {"Form2", "Memo1", {8, 208, 185, 177}, ""},
    {"Form2", "BitBtn1", {8, 400, 75, 25}, "Сохранить"},
    {"Form2", "BitBtn2", {120, 400, 75, 25}, "Нет !"},
};

const Control form3Layout[] = {
    {"Form3", "Label1", {24, 8, 0, 0}, "Порт:"},
    {"Form3", "Com", {64, 8, 81, 21}, "COM1"},
    {"Form3", "Label3", {168, 8, 0, 0}, "Регистрировать сигнал:"},
    {"Form3", "Edit1", {296, 8, 81, 21}, ""},
    {"Form3", "Label2", {8, 48, 0, 0}, "Скорость"},
    {"Form3", "baud", {64, 48, 81, 21}, "9600"},
    {"Form3", "Button1", {168, 48, 75, 25}, "Сохранить"},
};

class Layout : public DialogTest, public testing::WithParamInterface<Control> {
protected:
    QWidget* dialog() {
        return GetParam().dialog == std::string("Form2") ? static_cast<QWidget*>(&form2) : &form3;
    }
};

TEST_P(Layout, ControlSitsWhereDesigned) {
    const Control& c = GetParam();
    const auto* control = dialog()->findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->parentWidget(), dialog()) << c.name;
    EXPECT_EQ(control->pos(), c.geometry.topLeft()) << c.name;
    if (c.geometry.size().isEmpty()) {
        EXPECT_EQ(control->size(), control->sizeHint()) << c.name << " sized to its text";
    } else {
        EXPECT_EQ(control->size(), c.geometry.size()) << c.name;
    }
    EXPECT_EQ(shownText(control), QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(control->font().pixelSize(), 11) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ObservatoryDialog, Layout, testing::ValuesIn(form2Layout));
INSTANTIATE_TEST_SUITE_P(PortDialog, Layout, testing::ValuesIn(form3Layout));

TEST_F(DialogTest, ObservatoryDialogIsAFixedToolWindowWithOnlyACloseBox) {
    EXPECT_EQ(Form2, &form2);
    EXPECT_FALSE(form2.isVisible());
    EXPECT_EQ(form2.windowTitle(), QStringLiteral("Обсерватория"));
    EXPECT_EQ(form2.size(), QSize(202, 432));
    EXPECT_EQ(form2.minimumSize(), form2.maximumSize()) << "fixed size";
    EXPECT_EQ(form2.pos(), QPoint(812, 4));
    const Qt::WindowFlags flags = form2.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form2.UpDown1->position(), 0);
}

TEST_F(DialogTest, PortDialogIsAnOrdinarySizeableWindow) {
    EXPECT_EQ(Form3, &form3);
    EXPECT_FALSE(form3.isVisible());
    EXPECT_EQ(form3.windowTitle(), QStringLiteral("Настройка взаимодействия с устройством"));
    EXPECT_EQ(form3.size(), QSize(385, 83)) << "the client of an outer 393 x 117";
    EXPECT_NE(form3.minimumSize(), form3.maximumSize()) << "sizeable";
    EXPECT_EQ(form3.pos(), QPoint(366, 256));
    EXPECT_EQ(form3.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QStringList ports;
    for (int i = 0; i < form3.Com->count(); ++i) {
        ports << form3.Com->itemText(i);
    }
    EXPECT_EQ(ports, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
                                  "COM9", "COM10", "COM11", "COM12", "COM13", "COM14"}));
    QStringList speeds;
    for (int i = 0; i < form3.baud->count(); ++i) {
        speeds << form3.baud->itemText(i);
    }
    EXPECT_EQ(speeds, QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                                   "19200", "38400", "57600", "115200", "128000", "256000"}));
    EXPECT_EQ(form3.Com->itemIndex(), -1);
    EXPECT_EQ(form3.baud->itemIndex(), -1);
}

// The controls that Tab reaches, in order, from the first.
QStringList tabChain(QWidget* dialog, QWidget* first) {
    QStringList names;
    QWidget* control = first;
    do {
        if (control->parentWidget() == dialog && (control->focusPolicy() & Qt::TabFocus)) {
            names << control->objectName();
        }
        control = control->nextInFocusChain();
    } while (control != first);
    return names;
}

TEST_F(DialogTest, TabOrderIsTheDesignedOne) {
    EXPECT_EQ(tabChain(&form2, form2.ComboBox1),
              QStringList({"ComboBox1", "ComboBox2", "Memo1", "Edit1", "BitBtn1", "BitBtn2", "alt",
                           "observer"}));
    EXPECT_EQ(tabChain(&form3, form3.Com), QStringList({"Com", "baud", "Edit1", "Button1"}));
}

// Every opening of the observatory dialog shows the observatory the program holds, and Enter on
// the focused "Сохранить" keeps it; the port dialog shows its layout's texts.
TEST_F(DialogTest, OpeningsShowTheStoredObservatoryAndThePortLayout) {
    ASSERT_EQ(form.LAlt->text(), QStringLiteral("350")) << "the settings were loaded";
    const auto expectLayoutTexts = [](QWidget* dialog, const auto& layout) {
        for (const Control& c : layout) {
            EXPECT_EQ(shownText(dialog->findChild<QWidget*>(QLatin1String(c.name))),
                      QString::fromUtf8(c.text))
                << c.dialog << '.' << c.name;
        }
    };
    EXPECT_TRUE(
        whileModal([this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
                   [&](QWidget* shown) {
                       EXPECT_EQ(shown, &form2);
                       EXPECT_EQ(form2.focusWidget(), form2.BitBtn1);
                       expectObservatory({"60", "30", "Звенигород", "350", "Иванов", "старое"});
                       QTest::keyClick(form2.BitBtn1, Qt::Key_Return);
                   }));
    EXPECT_EQ(content(), storedSettings) << "the same texts written again";
    EXPECT_TRUE(whileModal(
        [this] { uitest::menuItem(form, "Обсерватория", "Настройки COM-порта")->trigger(); },
        [&](QWidget* shown) {
            EXPECT_EQ(shown, &form3);
            EXPECT_EQ(form3.focusWidget(), form3.Com) << "first in tab order";
            expectLayoutTexts(&form3, form3Layout);
        }));
}

// A load that stopped at a value that is no number leaves the program without the rest: the
// dialog shows the file's texts then, so that a save keeps the stored place.
TEST_F(DialogTest, AfterAFailedLoadTheDialogShowsTheStoredTexts) {
    testsupport::writeBytes(file(), "[observatory]\nalt=350\nlat=6O\nname=Звенигород\n"
                                    "memo=a\\r\\nb\n");
    EXPECT_THROW(form.startObservation(), platform::ConversionError);
    EXPECT_TRUE(
        whileModal([this] { QTest::mouseDClick(form.Label3, Qt::LeftButton); },
                   [&](QWidget*) {
                       expectObservatory({"6O", "55", "Звенигород", "350", "Кевзор-4", "a\nb"});
                   }));
}

// A first start: no settings file. The header keeps the defaults it always showed; the dialog's
// empty place, and every field the observer empties, says in grey what goes in it.
TEST_F(DialogTest, AFirstStartShowsTheHintsOfTheEmptyFields) {
    fs::remove(file());
    form.startObservation();
    EXPECT_EQ(form.Llocation->text(), QString());
    EXPECT_EQ(form.Lobserver->text(), QStringLiteral("Кевзор-4"));
    struct Hint {
        QLineEdit* field;
        const char* hint;
    };
    const Hint hints[] = {{form2.ComboBox1->lineEdit(), "Широта, °"},
                          {form2.ComboBox2->lineEdit(), "Долгота, °"},
                          {form2.Edit1, "Название места"},
                          {form2.alt, "Высота, м"},
                          {form2.observer, "Наблюдатель"}};
    EXPECT_TRUE(
        whileModal([this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
                   [&](QWidget*) {
                       EXPECT_EQ(form2.Edit1->text(), QString()) << "no place yet";
                       for (const Hint& h : hints) {
                           h.field->clear();
                           EXPECT_EQ(h.field->placeholderText(), QString::fromUtf8(h.hint))
                               << h.field->parentWidget()->objectName().toStdString()
                               << h.field->objectName().toStdString();
                       }
                   }));
}

// ---- Openers

struct Opener {
    const char* name;
    std::function<void(TForm1&)> open;
    const char* focus; // empty: nothing opens
};

class Openers : public DialogTest, public testing::WithParamInterface<Opener> {};

TEST_P(Openers, ShowTheDialogModallyWithTheFocusInTheirField) {
    const Opener& o = GetParam();
    const bool opened =
        whileModal([&] { o.open(form); },
                   [&](QWidget* shown) {
                       EXPECT_EQ(shown, &form2);
                       EXPECT_TRUE(form2.isVisible());
                       EXPECT_TRUE(form2.isModal());
                       EXPECT_EQ(form2.focusWidget()->objectName(), QLatin1String(o.focus));
                       EXPECT_EQ(form2.pos(), QPoint(812, 4)) << "not moved";
                   });
    EXPECT_EQ(opened, *o.focus != '\0') << o.name;
    EXPECT_FALSE(form2.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    ObservatoryDialog, Openers,
    testing::Values(
        Opener{"PlaceDoubleClicked",
               [](TForm1& f) { QTest::mouseDClick(f.Label2, Qt::LeftButton); }, "Edit1"},
        Opener{"LatitudeDoubleClicked",
               [](TForm1& f) { QTest::mouseDClick(f.Label3, Qt::LeftButton); }, "ComboBox1"},
        Opener{"LongitudeDoubleClicked",
               [](TForm1& f) { QTest::mouseDClick(f.Label4, Qt::LeftButton); }, "ComboBox2"},
        Opener{"AltitudeClicked", [](TForm1& f) { QTest::mouseClick(f.Label5, Qt::LeftButton); },
               "alt"},
        Opener{"ObserverClicked", [](TForm1& f) { QTest::mouseClick(f.Label6, Qt::LeftButton); },
               "observer"},
        Opener{"LatitudeClickedOnce",
               [](TForm1& f) { QTest::mouseClick(f.Label3, Qt::LeftButton); }, ""},
        Opener{"AltitudeRightClicked",
               [](TForm1& f) { QTest::mouseClick(f.Label5, Qt::RightButton); }, ""}),
    byName);

TEST_F(DialogTest, MenuOpenerMovesTheDialogBesideTheMainWindow) {
    form.move(100, 60);
    EXPECT_TRUE(
        whileModal([this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
                   [&](QWidget*) {
                       EXPECT_EQ(form2.frameGeometry().topLeft(),
                                 form.frameGeometry().topLeft() + QPoint(140, 50));
                   }));
}

// ---- The altitude's arrows

enum class Step { UpArrow, DownArrow, UpKey, DownKey };

struct Steps {
    const char* name;
    const char* typed; // into alt first; null: nothing typed
    std::vector<std::pair<Step, int>> steps;
    const char* shown;
};

class AltitudeArrows : public DialogTest, public testing::WithParamInterface<Steps> {};

TEST_P(AltitudeArrows, WriteEachNewPositionIntoTheAltitude) {
    const Steps& s = GetParam();
    form2.show();
    if (s.typed != nullptr) {
        type(form2.alt, QString::fromUtf8(s.typed));
    }
    for (const auto& [step, times] : s.steps) {
        for (int i = 0; i < times; ++i) {
            switch (step) {
            case Step::UpArrow:
                QTest::mouseClick(form2.UpDown1, Qt::LeftButton, {}, QPoint(8, 4));
                break;
            case Step::DownArrow:
                QTest::mouseClick(form2.UpDown1, Qt::LeftButton, {}, QPoint(8, 17));
                break;
            case Step::UpKey:
                QTest::keyClick(form2.alt, Qt::Key_Up);
                break;
            case Step::DownKey:
                QTest::keyClick(form2.alt, Qt::Key_Down);
                break;
            }
        }
    }
    EXPECT_EQ(form2.alt->text(), QString::fromUtf8(s.shown)) << s.name;
}

INSTANTIATE_TEST_SUITE_P(
    ObservatoryDialog, AltitudeArrows,
    testing::Values(
        Steps{"UpTwiceDownOnce", nullptr, {{Step::UpArrow, 2}, {Step::DownArrow, 1}}, "1"},
        Steps{"ArrowKeysStepAsTheArrows", nullptr, {{Step::UpKey, 3}, {Step::DownKey, 1}}, "2"},
        Steps{"StopAtHundred", nullptr, {{Step::UpArrow, 103}}, "100"},
        Steps{"NoStepBelowZeroLeavesTheText", "42", {{Step::DownArrow, 1}}, "42"},
        Steps{"TypedAltitudeIsNotThePosition", "50", {{Step::UpKey, 1}}, "1"}),
    byName);

// ---- Saving the observatory

// Enter in the latitude field saves: the fields of the main window take the converted values,
// its header the texts as typed, the settings file the texts ("alt" as an integer).
TEST_F(DialogTest, EnterInTheLatitudeFieldSavesAndPutsTheRawTextsInTheHeader) {
    EXPECT_TRUE(whileModal([this] { QTest::mouseDClick(form.Label3, Qt::LeftButton); },
                           [&](QWidget*) {
                               type(form2.ComboBox2, "37,6");
                               type(form2.Edit1, "Звенигород-2");
                               type(form2.alt, "0350");
                               type(form2.observer, "Петров");
                               form2.Memo1->setFocus();
                               QTest::keyClick(form2.Memo1, Qt::Key_A, Qt::ControlModifier);
                               typeKeys(form2.Memo1, "первая");
                               QTest::keyClick(form2.Memo1, Qt::Key_Return);
                               typeKeys(form2.Memo1, "вторая");
                               EXPECT_EQ(content(), storedSettings)
                                   << "Enter in the notes saves nothing";
                               type(form2.ComboBox1, "55,50");
                               QTest::keyClick(form2.ComboBox1, Qt::Key_Return);
                               EXPECT_TRUE(form2.isVisible()) << "the save leaves it open";
                           }));
    EXPECT_EQ(form.latitude, 55.5);
    EXPECT_EQ(form.longitude, 37.6);
    EXPECT_EQ(form.altitude, 350);
    EXPECT_EQ(form.placeName, "Звенигород-2");
    EXPECT_EQ(form.observerName, "Петров");
    EXPECT_EQ(form.LLat->text(), QStringLiteral("55,50"));
    EXPECT_EQ(form.LLong->text(), QStringLiteral("37,6"));
    EXPECT_EQ(form.LAlt->text(), QStringLiteral("0350"));
    EXPECT_EQ(form.Llocation->text(), QStringLiteral("Звенигород-2"));
    EXPECT_EQ(form.Lobserver->text(), QStringLiteral("Петров"));
    EXPECT_EQ(stored("observatory", "alt"), "350");
    EXPECT_EQ(stored("observatory", "lat"), "55,50");
    EXPECT_EQ(stored("observatory", "long"), "37,6");
    EXPECT_EQ(stored("observatory", "name"), "Звенигород-2");
    EXPECT_EQ(stored("observatory", "observer"), "Петров");
    EXPECT_EQ(stored("observatory", "memo"), "первая\\nвторая") << "the line break escaped";
    EXPECT_EQ(stored("COM", "N"), "3") << "the port is not the observatory's";
    EXPECT_EQ(form2.ComboBox1->currentText(), QStringLiteral("55,50")) << "texts stay";
}

struct KeyIn {
    const char* name;
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool saves;
    bool closes = false;
};

class KeyInTheDialog : public DialogTest, public testing::WithParamInterface<KeyIn> {};

TEST_P(KeyInTheDialog, EnterSavesFromEveryOneLineFieldAndTheFocusedSaveButton) {
    const KeyIn& k = GetParam();
    form2.show();
    QTest::keyClick(form2.findChild<QWidget*>(QLatin1String(k.control)), k.key, k.modifiers);
    EXPECT_EQ(stored("observatory", "alt"), k.saves ? "0" : "350") << k.name;
    EXPECT_EQ(form.LLat->text(), k.saves ? QStringLiteral("55") : QStringLiteral("60")) << k.name;
    EXPECT_EQ(form2.isVisible(), !k.closes) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    ObservatoryDialog, KeyInTheDialog,
    testing::Values(
        KeyIn{"LatitudeEnter", "ComboBox1", Qt::Key_Return, {}, true},
        KeyIn{"LongitudeShiftEnter", "ComboBox2", Qt::Key_Return, Qt::ShiftModifier, true},
        KeyIn{"PlaceCtrlEnter", "Edit1", Qt::Key_Return, Qt::ControlModifier, true},
        KeyIn{"AltitudeAltEnter", "alt", Qt::Key_Return, Qt::AltModifier, true},
        KeyIn{"ObserverAllModifiersKeypadEnter", "observer", Qt::Key_Enter,
              Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, true},
        KeyIn{"PlaceOtherKey", "Edit1", Qt::Key_A, {}, false},
        KeyIn{"NotesEnter", "Memo1", Qt::Key_Return, {}, false},
        KeyIn{"SaveButtonEnter", "BitBtn1", Qt::Key_Return, {}, true},
        KeyIn{"SaveButtonSpace", "BitBtn1", Qt::Key_Space, {}, true},
        KeyIn{"SaveButtonCtrlEnter", "BitBtn1", Qt::Key_Return, Qt::ControlModifier, false},
        KeyIn{"NoButtonEnter", "BitBtn2", Qt::Key_Return, {}, false, true},
        KeyIn{"DialogEscape", "Edit1", Qt::Key_Escape, {}, false, true},
        KeyIn{"NotesEscape", "Memo1", Qt::Key_Escape, {}, false, true}),
    byName);

TEST_F(DialogTest, SaveLeavesItOpenNoAndEscapeCloseWithoutSaving) {
    EXPECT_TRUE(
        whileModal([this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
                   [&](QWidget*) {
                       type(form2.alt, "12");
                       QTest::mouseClick(form2.BitBtn1, Qt::LeftButton);
                       EXPECT_EQ(stored("observatory", "alt"), "12");
                       EXPECT_TRUE(form2.isVisible());
                       type(form2.alt, "13");
                       QTest::mouseClick(form2.BitBtn2, Qt::LeftButton);
                       EXPECT_FALSE(form2.isVisible()) << "Нет ! closes";
                   }));
    EXPECT_EQ(stored("observatory", "alt"), "12");
    EXPECT_TRUE(
        whileModal([this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
                   [&](QWidget*) {
                       EXPECT_EQ(form2.alt->text(), QStringLiteral("12"));
                       type(form2.alt, "14");
                       QTest::keyClick(form2.alt, Qt::Key_Escape);
                       EXPECT_FALSE(form2.isVisible()) << "Esc closes";
                   }));
    EXPECT_EQ(stored("observatory", "alt"), "12");
    EXPECT_EQ(form.LAlt->text(), QStringLiteral("12"));
}

// Where the save stopped: each step of it is done only when all before it succeeded.
enum class Reached { Nothing, AltitudeAndPlace, Latitude, FieldsAndHeader };

struct ObservatoryFailure {
    const char* name;
    const char* altitude;
    const char* latitude;
    const char* longitude;
    const char* message;
    Reached reached;
};

class ObservatorySaveFailure : public DialogTest,
                               public testing::WithParamInterface<ObservatoryFailure> {};

TEST_P(ObservatorySaveFailure, LeavesTheDialogOpenAndKeepsWhatWasDoneBefore) {
    const ObservatoryFailure& f = GetParam();
    form2.show();
    type(form2.alt, QString::fromUtf8(f.altitude));
    type(form2.ComboBox1, QString::fromUtf8(f.latitude));
    type(form2.ComboBox2, QString::fromUtf8(f.longitude));
    type(form2.Edit1, "Новое место");
    type(form2.observer, "Петров");
    const core::ObservIni* before = form.observIni.get();

    expectFailure([this] { form2.BitBtn1Click(); }, f.message);

    const bool place = f.reached >= Reached::AltitudeAndPlace;
    const bool all = f.reached == Reached::FieldsAndHeader;
    EXPECT_EQ(form.altitude, place ? 12.5 : 350) << f.name;
    EXPECT_EQ(form.placeName, place ? "Новое место" : "Звенигород") << f.name;
    EXPECT_EQ(form.latitude, f.reached >= Reached::Latitude ? 55.5 : 60) << f.name;
    EXPECT_EQ(form.longitude, all ? 37.5 : 30) << f.name;
    EXPECT_EQ(form.observerName, all ? "Петров" : "Иванов") << f.name;
    EXPECT_EQ(form.LAlt->text(), all ? QString::fromUtf8(f.altitude) : QStringLiteral("350"))
        << f.name;
    EXPECT_EQ(form.Lobserver->text(), all ? QStringLiteral("Петров") : QStringLiteral("Иванов"))
        << f.name;
    EXPECT_EQ(form.observIni.get() != before, all) << f.name << ": settings object re-created";
    EXPECT_TRUE(form2.isVisible()) << f.name;
    EXPECT_EQ(form2.alt->text(), QString::fromUtf8(f.altitude)) << f.name;
    EXPECT_EQ(form2.Edit1->text(), QStringLiteral("Новое место")) << f.name;
    EXPECT_EQ(content(), storedSettings) << f.name << ": nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    ObservatoryDialog, ObservatorySaveFailure,
    testing::Values(
        ObservatoryFailure{"AltitudeNotDecimal", "abc", "55,5", "37,5",
                           "'abc' is not a valid floating point value", Reached::Nothing},
        ObservatoryFailure{"LatitudeNotDecimal", "12,5", "55.5", "37,5",
                           "'55.5' is not a valid floating point value", Reached::AltitudeAndPlace},
        ObservatoryFailure{"LongitudeNotDecimal", "12,5", "55,5", "37 30",
                           "'37 30' is not a valid floating point value", Reached::Latitude},
        ObservatoryFailure{"AltitudeWithAFraction", "12,5", "55,5", "37,5",
                           "'12,5' is not a valid integer value", Reached::FieldsAndHeader},
        ObservatoryFailure{"AltitudeWithABlankAfter", "12,5 ", "55,5", "37,5",
                           "'12,5 ' is not a valid integer value", Reached::FieldsAndHeader}),
    byName);

struct WriteFailure {
    const char* name;
    int failingWrite; // 0: the settings folder cannot be made
    std::vector<std::pair<const char*, const char*>> stored;
};

class ObservatoryWriteFailure : public DialogTest,
                                public testing::WithParamInterface<WriteFailure> {};

TEST_P(ObservatoryWriteFailure, KeepsTheKeysWrittenBeforeAndEverythingInTheWindow) {
    const WriteFailure& w = GetParam();
    form2.show();
    type(form2.alt, "120");
    type(form2.ComboBox2, "37,5");
    failWrite(w.failingWrite);
    expectFailure([this] { form2.BitBtn1Click(); }, "Unable to write to observ.inf");
    EXPECT_EQ(form.altitude, 120);
    EXPECT_EQ(form.LLong->text(), QStringLiteral("37,5"));
    EXPECT_TRUE(form2.isVisible());
    for (const auto& [key, value] : w.stored) {
        EXPECT_EQ(stored("observatory", key), value) << w.name << ": " << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ObservatoryDialog, ObservatoryWriteFailure,
    testing::Values(
        WriteFailure{"NoSettingsFolder", 0, {{"alt", "<absent>"}}},
        WriteFailure{"ThirdWrite", 3, {{"alt", "120"}, {"long", "37,5"}, {"lat", "60"}}},
        WriteFailure{"LastWrite", 6, {{"observer", "Наблюдатель"}, {"memo", "старое"}}}),
    byName);

struct PastedLines {
    const char* name;
    const char* field;
};

class PastedLineBreak : public DialogTest, public testing::WithParamInterface<PastedLines> {};

// Two lines pasted into a one-line text field: the save is refused before its first write, with
// the box over the dialog; the notes take the same lines. (In a number field the conversion
// refuses them first.)
TEST_P(PastedLineBreak, InAOneLineFieldWritesNothing) {
    const PastedLines& p = GetParam();
    form2.show();
    QApplication::clipboard()->setText(QStringLiteral("Москва\nюг"));
    auto* field = form2.findChild<QWidget*>(QLatin1String(p.field));
    ASSERT_NE(field, nullptr) << p.field;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(shownText(field).contains(u'\n')) << p.name << ": the field keeps the line break";
    const auto shown =
        uitest::closeDialogs([this] { QTest::mouseClick(form2.BitBtn1, Qt::LeftButton); });
    ASSERT_EQ(shown.size(), 1u) << p.name;
    EXPECT_EQ(shown[0].text, QStringLiteral("Unable to write to observ.inf.")) << p.name;
    EXPECT_TRUE(shown[0].stopIcon) << p.name;
    EXPECT_TRUE(form2.isVisible()) << p.name;
    EXPECT_EQ(content(), storedSettings) << p.name << ": nothing written, not even alt";

    form2.Memo1->setFocus();
    QTest::keyClick(form2.Memo1, Qt::Key_V, Qt::ControlModifier);
    type(field, "Москва");
    const auto again =
        uitest::closeDialogs([this] { QTest::mouseClick(form2.BitBtn1, Qt::LeftButton); });
    EXPECT_TRUE(again.empty()) << p.name << ": " << again.front().text.toStdString();
    EXPECT_EQ(stored("observatory", "memo"), "Москва\\nюг") << p.name;
}

INSTANTIATE_TEST_SUITE_P(ObservatoryDialog, PastedLineBreak,
                         testing::Values(PastedLines{"Place", "Edit1"},
                                         PastedLines{"Observer", "observer"}),
                         byName);

// What was typed and not saved is gone at the next opening; the place and the focus stay. A
// saved latitude comes back as the program holds it.
TEST_F(DialogTest, ReopenedObservatoryDialogShowsTheProgramsValuesWhereItWasLeft) {
    EXPECT_TRUE(whileModal([this] { QTest::mouseClick(form.Label5, Qt::LeftButton); },
                           [&](QWidget*) {
                               type(form2.alt, "123");
                               typeKeys(form2.Memo1, "заметка");
                               form2.move(300, 200);
                           }));
    EXPECT_EQ(content(), storedSettings) << "nothing saved";
    EXPECT_TRUE(
        whileModal([this] { QTest::mouseDClick(form.Label4, Qt::LeftButton); },
                   [&](QWidget*) {
                       expectObservatory({"60", "30", "Звенигород", "350", "Иванов", "старое"});
                       EXPECT_EQ(form2.pos(), QPoint(300, 200)) << "where it was left";
                       type(form2.ComboBox1, "55,50");
                       QTest::keyClick(form2.ComboBox1, Qt::Key_Return);
                   }));
    EXPECT_TRUE(whileModal(
        [this] { uitest::menuItem(form, "Обсерватория", "Ввести данные")->trigger(); },
        [&](QWidget*) {
            EXPECT_EQ(form2.focusWidget(), form2.ComboBox1) << "where the focus was at closing";
            expectObservatory({"55,5", "30", "Звенигород", "350", "Иванов", "старое"});
        }));
}

// ---- The port dialog

enum class Pick { None, FromList, ByArrowKeys, Typed };

struct PortChoice {
    const char* name;
    std::vector<std::pair<Pick, int>> port; // entry position or, for Typed, text index
    const char* typedPort;
    const char* speed; // typed; null: "9600" as shown
    int pickedSpeed;   // a position in the speed list, -1: none
    const char* storedN;
    int comIndex;
    const char* storedBaud;
    int baudRate;
};

class PortSave : public DialogTest, public testing::WithParamInterface<PortChoice> {};

// The entry at that position, picked in the drop-down and taken with Enter.
void pickFromList(QComboBox* box, int position) {
    box->showPopup();
    box->view()->setCurrentIndex(box->model()->index(position, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
}

TEST_P(PortSave, WritesThePickedPositionAndTheSpeedThenCloses) {
    const PortChoice& p = GetParam();
    EXPECT_TRUE(whileModal(
        [this] { uitest::menuItem(form, "Обсерватория", "Настройки COM-порта")->trigger(); },
        [&](QWidget*) {
            for (const auto& [how, position] : p.port) {
                switch (how) {
                case Pick::FromList:
                    pickFromList(form3.Com, position);
                    break;
                case Pick::ByArrowKeys:
                    for (int i = 0; i <= position; ++i) {
                        QTest::keyClick(form3.Com, Qt::Key_Down);
                    }
                    break;
                case Pick::Typed:
                    type(form3.Com, QString::fromUtf8(p.typedPort));
                    break;
                case Pick::None:
                    break;
                }
            }
            if (p.speed != nullptr) {
                type(form3.baud, QString::fromUtf8(p.speed));
            }
            if (p.pickedSpeed >= 0) {
                pickFromList(form3.baud, p.pickedSpeed);
            }
            QTest::mouseClick(form3.Button1, Qt::LeftButton);
            EXPECT_FALSE(form3.isVisible()) << p.name << ": the save closes the dialog";
        }));
    EXPECT_EQ(stored("COM", "N"), p.storedN) << p.name;
    EXPECT_EQ(stored("COM", "baud"), p.storedBaud) << p.name;
    EXPECT_EQ(form.comIndex, p.comIndex) << p.name;
    EXPECT_EQ(form.baudRate, p.baudRate) << p.name;
    EXPECT_EQ(stored("observatory", "alt"), "350") << "the observatory is not the port's";
}

INSTANTIATE_TEST_SUITE_P(
    PortDialog, PortSave,
    testing::Values(
        PortChoice{
            "NothingPickedThoughCOM1Shows", {}, nullptr, nullptr, -1, "-1", -1, "9600", 9600},
        PortChoice{"COM1Picked", {{Pick::FromList, 0}}, nullptr, nullptr, -1, "0", 0, "9600", 9600},
        PortChoice{
            "COM14Picked", {{Pick::FromList, 13}}, nullptr, nullptr, -1, "13", 13, "9600", 9600},
        PortChoice{"COM3ByArrowKeys",
                   {{Pick::ByArrowKeys, 2}},
                   nullptr,
                   nullptr,
                   -1,
                   "2",
                   2,
                   "9600",
                   9600},
        PortChoice{"TypedCOM15MatchesNoEntry",
                   {{Pick::Typed, 0}},
                   "COM15",
                   nullptr,
                   -1,
                   "-1",
                   -1,
                   "9600",
                   9600},
        PortChoice{"TypedOverAPick",
                   {{Pick::FromList, 2}, {Pick::Typed, 0}},
                   "COM3",
                   nullptr,
                   -1,
                   "-1",
                   -1,
                   "9600",
                   9600},
        PortChoice{"SpeedTypedInHexadecimal", {}, nullptr, "$2580", -1, "-1", -1, "9600", 9600},
        PortChoice{
            "SpeedPicked", {{Pick::FromList, 4}}, nullptr, nullptr, 11, "4", 4, "115200", 115200}),
    byName);

struct PortFailure {
    const char* name;
    const char* speed;
    int failingWrite; // -1: none, 0: the settings folder cannot be made
    const char* message;
    const char* storedN;
};

class PortSaveFailure : public DialogTest, public testing::WithParamInterface<PortFailure> {};

TEST_P(PortSaveFailure, LeavesTheDialogOpenAndTheFieldsAsTheyWere) {
    const PortFailure& f = GetParam();
    form3.show();
    pickFromList(form3.Com, 5);
    type(form3.baud, QString::fromUtf8(f.speed));
    if (f.failingWrite >= 0) {
        failWrite(f.failingWrite);
    }
    expectFailure([this] { form3.Button1Click(); }, f.message);
    EXPECT_EQ(stored("COM", "N"), f.storedN) << f.name;
    EXPECT_EQ(stored("COM", "baud"), f.failingWrite == 0 ? "<absent>" : "19200") << f.name;
    EXPECT_EQ(form.comIndex, 3) << f.name;
    EXPECT_EQ(form.baudRate, 19200) << f.name;
    EXPECT_TRUE(form3.isVisible()) << f.name;
    EXPECT_EQ(form3.Com->currentText(), QStringLiteral("COM6")) << f.name;
    EXPECT_EQ(form3.Com->itemIndex(), 5) << f.name;
    EXPECT_EQ(form3.baud->currentText(), QString::fromUtf8(f.speed)) << f.name;
}

INSTANTIATE_TEST_SUITE_P(
    PortDialog, PortSaveFailure,
    testing::Values(
        PortFailure{"SpeedWithAUnit", "9600 бод", -1, "'9600 бод' is not a valid integer value",
                    "5"},
        PortFailure{"NoSpeed", "", -1, "'' is not a valid integer value", "5"},
        PortFailure{"SpeedWithAFraction", "96,5", -1, "'96,5' is not a valid integer value", "5"},
        PortFailure{"WritingThePortFails", "9600", 0, "Unable to write to observ.inf", "<absent>"},
        PortFailure{"WritingTheSpeedFails", "9600", 2, "Unable to write to observ.inf", "5"}),
    byName);

// A failure under real input is shown in the error box over the dialog, which stays open with
// what was typed; what the save did before the failure stays done.
struct BoxedFailure {
    const char* name;
    // The opener's caption under «Обсерватория».
    const char* menuItem;
    const char* field;
    const char* typed;
    const char* button;
    const char* boxText;
    const char* section;
    const char* key;
    const char* storedAfter;
};

class FailedSave : public DialogTest, public testing::WithParamInterface<BoxedFailure> {};

TEST_P(FailedSave, ShowsTheErrorBoxOverTheOpenDialog) {
    const BoxedFailure& f = GetParam();
    QAction* const item = uitest::menuItem(form, "Обсерватория", f.menuItem);
    EXPECT_TRUE(whileModal([item] { item->trigger(); },
                           [&](QWidget* dialog) {
                               auto* field = dialog->findChild<QWidget*>(QLatin1String(f.field));
                               type(field, QString::fromUtf8(f.typed));
                               auto* button = dialog->findChild<QWidget*>(QLatin1String(f.button));
                               const auto shown = uitest::closeDialogs(
                                   [&] { QTest::mouseClick(button, Qt::LeftButton); });
                               ASSERT_EQ(shown.size(), 1u) << f.name;
                               EXPECT_EQ(shown[0].text, QString::fromUtf8(f.boxText)) << f.name;
                               EXPECT_TRUE(shown[0].stopIcon) << f.name;
                               EXPECT_TRUE(dialog->isVisible()) << f.name;
                               EXPECT_EQ(shownText(field), QString::fromUtf8(f.typed)) << f.name;
                           }));
    EXPECT_EQ(stored(f.section, f.key), f.storedAfter) << f.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FailedSave,
    testing::Values(BoxedFailure{"LatitudeNotANumber", "Ввести данные", "ComboBox1", "север",
                                 "BitBtn1", "'север' is not a valid floating point value.",
                                 "observatory", "alt", "350"},
                    BoxedFailure{"SpeedWithAUnit", "Настройки COM-порта", "baud", "9600 бод",
                                 "Button1", "'9600 бод' is not a valid integer value.", "COM", "N",
                                 "-1"}),
    byName);

TEST_F(DialogTest, ReopenedPortDialogShowsWhatItShowedWhenItClosed) {
    EXPECT_TRUE(whileModal(
        [this] { uitest::menuItem(form, "Обсерватория", "Настройки COM-порта")->trigger(); },
        [&](QWidget*) {
            pickFromList(form3.Com, 4);
            type(form3.baud, "57600");
            type(form3.Edit1, "да");
            QTest::mouseClick(form3.Button1, Qt::LeftButton);
        }));
    EXPECT_TRUE(whileModal(
        [this] { uitest::menuItem(form, "Обсерватория", "Настройки COM-порта")->trigger(); },
        [&](QWidget*) {
            EXPECT_EQ(form3.Com->currentText(), QStringLiteral("COM5"));
            EXPECT_EQ(form3.Com->itemIndex(), 4);
            EXPECT_EQ(form3.baud->currentText(), QStringLiteral("57600"));
            EXPECT_EQ(form3.Edit1->text(), QStringLiteral("да"));
            testsupport::writeBytes(file(), "");
            QTest::mouseClick(form3.Button1, Qt::LeftButton);
        }));
    EXPECT_EQ(stored("COM", "N"), "4");
    EXPECT_EQ(stored("COM", "baud"), "57600");
}

} // namespace
