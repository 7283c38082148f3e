// SPDX-License-Identifier: MIT
// The signal held with a key (or a foot pedal that types one): Space unless the settings name
// another, from whichever control of the main window has the focus, its repeats no presses of
// their own, its release counted wherever it goes.

#include "window_fixture.h"

#include "ui/Unit2.h"
#include "ui/key_state.h"
#include "ui/signal_key.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <string>

namespace {

using uitest::WindowTest;

// The window system reports the key down or up as the test sets it.
class ReportedKey {
public:
    ReportedKey() {
        ui::reportKeysFrom([this](quint32) { return down; });
    }
    ~ReportedKey() { ui::reportKeysFrom({}); }

    std::optional<bool> down;
};

// A key event as the window system delivers it, through the application's dispatch.
void sendKey(QWidget* to, QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier,
                    key == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

struct Focus {
    const char* name;
    QWidget* (*control)(TForm1&);
};

void PrintTo(const Focus& f, std::ostream* os) {
    *os << f.name;
}

class KeyWithFocus : public WindowTest, public testing::WithParamInterface<Focus> {};

TEST_P(KeyWithFocus, HoldsTheSignalAsTheLeftButtonDoesAndTypesNothing) {
    QWidget* const control = GetParam().control(form);
    control->setFocus();
    sendKey(control, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(tally.signalOn);
    tickTimer1();
    tickTimer1();
    sendKey(control, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(tally.signalOn);
    tickTimer1();
    EXPECT_EQ(tally.slotHits[0], 2);
    EXPECT_EQ(lines(registrationLog), 2);
    EXPECT_EQ(form.delayI->text(), QStringLiteral("0,1")) << "nothing typed into the delay box";
}

INSTANTIATE_TEST_SUITE_P(
    SignalKey, KeyWithFocus,
    testing::Values(Focus{"DelayBox", [](TForm1& f) -> QWidget* { return f.delayI; }},
                    Focus{"Arrows", [](TForm1& f) -> QWidget* { return f.UpDown1; }},
                    Focus{"Picture", [](TForm1& f) -> QWidget* { return f.meteor; }},
                    Focus{"Window", [](TForm1& f) -> QWidget* { return &f; }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowTest, RepeatsOfAHeldKeyAreNoPressesNorReleases) {
    ReportedKey system;
    system.down = true;
    sendKey(form.delayI, QEvent::KeyPress, Qt::Key_Space);
    sendKey(form.delayI, QEvent::KeyRelease, Qt::Key_Space, true);
    sendKey(form.delayI, QEvent::KeyPress, Qt::Key_Space, true);
    EXPECT_TRUE(tally.signalOn) << "a repeat the toolkit marks";
    sendKey(form.delayI, QEvent::KeyRelease, Qt::Key_Space);
    sendKey(form.delayI, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(tally.signalOn) << "a repeat it does not mark, while the system has the key down";
    system.down = false;
    sendKey(form.delayI, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(form.delayI->text(), QStringLiteral("0,1"));
}

TEST_F(WindowTest, AReleaseTheWindowNeverSawIsNoticedBeforeTheNextRegistration) {
    ReportedKey system;
    system.down = true;
    sendKey(&form, QEvent::KeyPress, Qt::Key_Space);
    tickTimer1();
    system.down = std::nullopt;
    tickTimer1();
    EXPECT_TRUE(tally.signalOn) << "no key state reported, no release";
    system.down = false;
    tickTimer1();
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(tally.slotHits[0], 2);
}

// The observatory dialog opens over the window while the key is held: the release ends the
// signal there, and the dialog's fields see neither the held key nor its release; afterwards the
// key types into them as any key does.
TEST_F(WindowTest, AReleaseInADialogOverTheWindowEndsTheSignalAndTypesNothing) {
    TForm2 dialog;
    sendKey(&form, QEvent::KeyPress, Qt::Key_Space);
    dialog.show();
    dialog.Edit1->setText(QString());
    sendKey(dialog.Edit1, QEvent::KeyPress, Qt::Key_Space, true);
    sendKey(dialog.Edit1, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(tally.signalOn);
    EXPECT_EQ(dialog.Edit1->text(), QString());
    sendKey(dialog.Edit1, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_FALSE(tally.signalOn) << "a press in another window is that window's";
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral(" "));
}

struct KeySetting {
    const char* name;
    const char* content; // of the settings file
    int key;             // the key that holds the signal
    const char* box;     // the start-up error box, or nullptr
};

void PrintTo(const KeySetting& k, std::ostream* os) {
    *os << k.name;
}

// A window not shown yet: the start-up box opens once the test lets the event loop run.
class KeyFromSettings : public uitest::SettingsBefore, public testing::TestWithParam<KeySetting> {
protected:
    KeyFromSettings() : SettingsBefore(GetParam().content) {}

    uitest::RussianLocale locale;
    testsupport::TempCurrentDir folder;
    testsupport::FakeClock clock{testsupport::at(2024, 3, 5, 12, 34, 56)};
    core::Tally tally;
    TForm1 form{tally};
};

TEST_P(KeyFromSettings, IsTheNamedOneOrSpace) {
    const KeySetting& k = GetParam();
    const auto shown = uitest::closeDialogs();
    if (k.box == nullptr) {
        EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(k.box));
        EXPECT_TRUE(shown[0].stopIcon);
    }
    EXPECT_EQ(form.signalKey->key(), k.key);
    if (k.key != Qt::Key_Space) {
        sendKey(form.delayI, QEvent::KeyPress, Qt::Key_Space);
        EXPECT_FALSE(tally.signalOn) << "Space is then an ordinary key";
    }
    sendKey(form.delayI, QEvent::KeyPress, k.key);
    EXPECT_TRUE(tally.signalOn);
    sendKey(form.delayI, QEvent::KeyRelease, k.key);
    EXPECT_FALSE(tally.signalOn);
}

INSTANTIATE_TEST_SUITE_P(
    SignalKey, KeyFromSettings,
    testing::Values(
        KeySetting{"NoFile", "", Qt::Key_Space, nullptr},
        KeySetting{"NoKey", "[observatory]\nalt=1\n", Qt::Key_Space, nullptr},
        KeySetting{"F9", "[input]\nkey=F9\n", Qt::Key_F9, nullptr},
        KeySetting{"Letter", "[input]\nkey=B\n", Qt::Key_B, nullptr},
        KeySetting{"PageDown", "[input]\nkey=PgDown\n", Qt::Key_PageDown, nullptr},
        KeySetting{"AfterABadNumber", "[observatory]\nalt=x\n[input]\nkey=F9\n", Qt::Key_F9,
                   "'x' is not a valid floating point value."},
        KeySetting{"Unknown", "[input]\nkey=Педаль\n", Qt::Key_Space,
                   "Клавиша сигнала «Педаль» в observ.inf ([input] key=) неизвестна; действует "
                   "Space."},
        KeySetting{"WithAModifier", "[input]\nkey=Ctrl+B\n", Qt::Key_Space,
                   "Клавиша сигнала «Ctrl+B» в observ.inf ([input] key=) неизвестна; действует "
                   "Space."},
        KeySetting{"Two", "[input]\nkey=A,B\n", Qt::Key_Space,
                   "Клавиша сигнала «A,B» в observ.inf ([input] key=) неизвестна; действует "
                   "Space."},
        KeySetting{"AnEscape", "[input]\nkey=\x1b[2J\n", Qt::Key_Space,
                   "Клавиша сигнала «\\x1b[2J» в observ.inf ([input] key=) неизвестна; действует "
                   "Space."},
        KeySetting{"Empty", "[input]\nkey=\n", Qt::Key_Space,
                   "Клавиша сигнала «» в observ.inf ([input] key=) неизвестна; действует Space."}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
