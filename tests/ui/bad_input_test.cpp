// SPDX-License-Identifier: MIT
// Input the observer should never give, at the main window: huge pastes and numbers out of
// range in the delay box, and settings files of garbage, of 50 MB, or named pipes, devices and
// folders in their place at start-up. Each gives a clear error box or the defaults; the ctest
// timeout of these tests catches a hang.

#include "platform/profile_file.h"
#include "support/config_home.h"
#include "support/special_files.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using uitest::WindowTest;

constexpr std::size_t tenMegabytes = 10 * 1024 * 1024;
constexpr std::size_t fiftyMegabytes = 50 * 1024 * 1024;

const QPoint upperArrow(8, 4);
const QPoint lowerArrow(8, 17);

// ---- The delay box

struct Pasted {
    const char* name;
    std::string (*text)();
    const char* boxAfter; // nullptr: the box keeps what it took, named by the error box
    double delay;
    std::uint32_t interval;
};

void PrintTo(const Pasted& p, std::ostream* os) {
    *os << p.name;
}

class PastedIntoTheDelayBox : public WindowTest, public testing::WithParamInterface<Pasted> {};

TEST_P(PastedIntoTheDelayBox, ThenAnArrowGivesTheErrorBoxOrTheDelay) {
    const Pasted& p = GetParam();
    const QString pasted = QString::fromStdString(p.text());
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(form.delayI, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.delayI, Qt::Key_V, Qt::ControlModifier);
    const QString taken = form.delayI->text();
    ASSERT_FALSE(taken.isEmpty()) << p.name;
    EXPECT_TRUE(pasted.startsWith(taken)) << p.name << ": the box takes the start of the text";

    const auto shown = uitest::closeDialogs(
        [this] { QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, upperArrow); });
    if (p.boxAfter == nullptr) {
        ASSERT_EQ(shown.size(), 1u) << p.name;
        // The line ends the box took are shown escaped, as every control character.
        const QString escaped = QString(taken)
                                    .replace(u'\r', QStringLiteral("\\x0d"))
                                    .replace(u'\n', QStringLiteral("\\x0a"));
        EXPECT_EQ(shown[0].text,
                  u'\'' + escaped + QStringLiteral("' is not a valid floating point value."))
            << p.name;
        EXPECT_TRUE(shown[0].stopIcon) << p.name;
        EXPECT_EQ(form.delayI->text(), taken) << p.name;
    } else {
        EXPECT_TRUE(shown.empty()) << p.name << ": " << shown.front().text.toStdString();
        EXPECT_EQ(form.delayI->text(), QString::fromUtf8(p.boxAfter)) << p.name;
    }
    EXPECT_DOUBLE_EQ(tally.delay, p.delay) << p.name;
    EXPECT_EQ(form.checker->interval(), p.interval) << p.name;
    EXPECT_TRUE(form.isVisible()) << p.name;
}

INSTANTIATE_TEST_SUITE_P(
    TenMegabytes, PastedIntoTheDelayBox,
    testing::Values(
        // Too large for a double: no number.
        Pasted{"Digits", [] { return std::string(tenMegabytes, '1'); }, nullptr, 0, 75},
        Pasted{"LinesOfText",
               [] {
                   std::string text;
                   while (text.size() < tenMegabytes) {
                       text += "задержка 0,5 сек\r\n";
                   }
                   return text;
               },
               nullptr, 0, 75},
        // Blanks after a number are skipped: the arrow steps the number.
        Pasted{"NumberThenBlanks", [] { return "0,5" + std::string(tenMegabytes, ' '); }, "0,55",
               0.55, 550}),
    [](const auto& test) { return std::string(test.param.name); });

struct Typed {
    const char* name;
    const char* text;
    QPoint arrow;
    const char* message;
};

void PrintTo(const Typed& t, std::ostream* os) {
    *os << t.name;
}

class TypedIntoTheDelayBox : public WindowTest, public testing::WithParamInterface<Typed> {};

TEST_P(TypedIntoTheDelayBox, OutOfRangeGivesTheErrorBoxAndChangesNothing) {
    const Typed& t = GetParam();
    QTest::keyClick(form.delayI, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.delayI, QString::fromUtf8(t.text));
    const auto shown =
        uitest::closeDialogs([&] { QTest::mouseClick(form.UpDown1, Qt::LeftButton, {}, t.arrow); });
    ASSERT_EQ(shown.size(), 1u) << t.name;
    EXPECT_EQ(shown[0].text, QString::fromUtf8(t.message)) << t.name;
    EXPECT_EQ(form.delayI->text(), QString::fromUtf8(t.text)) << t.name;
    EXPECT_EQ(tally.delay, 0) << t.name;
    EXPECT_EQ(form.checker->interval(), 75u) << t.name;
    EXPECT_TRUE(form.checker->isActive()) << t.name;
}

// The lower arrow at the control's limit steps nothing and takes the box as it is.
INSTANTIATE_TEST_SUITE_P(
    Delay, TypedIntoTheDelayBox,
    testing::Values(
        Typed{"HugeStepped", "1e308", upperArrow, "'1E308' is not a valid delay value."},
        Typed{"HugeTaken", "1e308", lowerArrow, "'1e308' is not a valid delay value."},
        Typed{"NegativeStepped", "-5", upperArrow, "'-4,95' is not a valid delay value."},
        Typed{"NegativeTaken", "-5", lowerArrow, "'-5' is not a valid delay value."}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- The settings file at start-up

struct Header {
    std::string altitude, place, latitude, longitude, observer;
};

struct StartCase {
    const char* name;
    std::string (*content)();
    const char* message; // nullptr: no error box; "<settings>" stands for the file's path
    Header header;
};

// The error box's text, the path of the settings file in place of "<settings>".
std::string expectedMessage(std::string message, const fs::path& settings) {
    if (const std::size_t at = message.find("<settings>"); at != std::string::npos) {
        message.replace(at, std::string_view("<settings>").size(), settings.string());
    }
    return message;
}

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

const Header defaults{"0", "", "55", "55", "Кевзор-4"};
const Header designCaptions{"LAlt", "Llocation", "LLat", "LLong", "Lobserver"};

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return bytes;
}

// The most memory the process has held so far, in megabytes; each test runs in a process of
// its own under ctest.
long peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A start of the main window over a settings folder of the test's own.
class AtStartUp {
protected:
    uitest::RussianLocale locale;
    testsupport::TempCurrentDir folder;
    testsupport::ConfigHome config;
    testsupport::TempCurrentDir logs; // where the journal goes
    testsupport::FakeClock clock{testsupport::at(2024, 3, 5, 12, 34, 56)};
    core::Tally tally;
};

class StartWithSettings : public AtStartUp, public testing::TestWithParam<StartCase> {};

TEST_P(StartWithSettings, GivesTheErrorBoxOrTheDefaultsAndTheWindowOpens) {
    const StartCase& c = GetParam();
    fs::create_directories(config.folder());
    testsupport::writeBytes(config.file(), c.content());

    TForm1 form(tally);
    form.show();
    const auto shown = uitest::closeDialogs();
    if (c.message == nullptr) {
        EXPECT_TRUE(shown.empty()) << c.name << ": " << shown.front().text.toStdString();
    } else {
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text.toStdString(), expectedMessage(c.message, config.file())) << c.name;
        EXPECT_TRUE(shown[0].stopIcon) << c.name;
    }
    EXPECT_TRUE(form.isVisible()) << c.name;
    EXPECT_EQ(form.LAlt->text().toStdString(), c.header.altitude) << c.name;
    EXPECT_EQ(form.Llocation->text().toStdString(), c.header.place) << c.name;
    EXPECT_EQ(form.LLat->text().toStdString(), c.header.latitude) << c.name;
    EXPECT_EQ(form.LLong->text().toStdString(), c.header.longitude) << c.name;
    EXPECT_EQ(form.Lobserver->text().toStdString(), c.header.observer) << c.name;
    // A copy of each of 50 million lines took 4 GB once.
    EXPECT_LT(peakMegabytes(), 1024) << c.name << ": the file is read without a copy of each line";
}

INSTANTIATE_TEST_SUITE_P(
    Garbage, StartWithSettings,
    testing::Values(StartCase{"BinaryMegabyte", [] { return randomBytes(1024 * 1024, 20240305); },
                              nullptr, defaults},
                    // Bytes that are no UTF-8 reach the box as replacement characters.
                    StartCase{"BinaryValue",
                              [] {
                                  return "[observatory]\r\nlat=\x01\xff\xfe\x7f\x80\r\n" +
                                         randomBytes(4096, 1);
                              },
                              "'\\x01\\xff\\xfe\\x7f\\x80' is not a valid floating point value.",
                              designCaptions}),
    [](const auto& test) { return std::string(test.param.name); });

std::string observatory(const std::string& name) {
    return "[observatory]\nalt=350\nlong=37,6\nlat=55,75\nname=" + name + "\nobserver=Иванов\n";
}

// A file from the Windows system of the original program, and one from an editor that writes
// the byte-order mark: the header shows their Cyrillic as it is.
INSTANTIATE_TEST_SUITE_P(
    Encodings, StartWithSettings,
    testing::Values(StartCase{"Windows1251",
                              [] {
                                  return std::string(
                                      "[observatory]\r\nalt=350\r\nlong=37,6\r\n"
                                      "lat=55,75\r\nname=\xCC\xEE\xF1\xEA\xE2\xE0\r\n"
                                      "observer=\xC8\xE2\xE0\xED\xEE\xE2\r\n");
                              },
                              nullptr, Header{"350", "Москва", "55,75", "37,6", "Иванов"}},
                    StartCase{"ByteOrderMark",
                              [] { return "\xEF\xBB\xBF" + observatory("Москва"); }, nullptr,
                              Header{"350", "Москва", "55,75", "37,6", "Иванов"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A settings file holds a few keys: these are refused whole, at once, and the window opens with
// the defaults.
constexpr const char* tooLarge =
    "Cannot read file \"<settings>\". Larger than 1 MiB, too large for a settings file.";

INSTANTIATE_TEST_SUITE_P(
    FiftyMegabytes, StartWithSettings,
    testing::Values(StartCase{"BlankLines", [] { return std::string(fiftyMegabytes, '\n'); },
                              tooLarge, defaults},
                    StartCase{"LinesBeforeTheSettings",
                              [] {
                                  std::string text = "[other]\n";
                                  while (text.size() < fiftyMegabytes) {
                                      text += "key=value\n";
                                  }
                                  return text + observatory("Москва");
                              },
                              tooLarge, defaults},
                    StartCase{"OneValue",
                              [] { return observatory(std::string(fiftyMegabytes, 'x')); },
                              tooLarge, defaults}),
    [](const auto& test) { return std::string(test.param.name); });

// A value of the largest file read comes back cut to its first 2047 characters.
INSTANTIATE_TEST_SUITE_P(
    OneMebibyte, StartWithSettings,
    testing::Values(StartCase{
        "OneValue",
        [] {
            const std::string frame = observatory("");
            return observatory(std::string(platform::maxProfileFileBytes - frame.size(), 'x'));
        },
        nullptr, Header{"350", std::string(2047, 'x'), "55,75", "37,6", "Иванов"}}),
    [](const auto& test) { return std::string(test.param.name); });

class StartWithSpecialSettings : public AtStartUp,
                                 public testing::TestWithParam<testsupport::SpecialFile> {};

// The window once never appeared over a named pipe, and grew without bound over the zero device.
TEST_P(StartWithSpecialSettings, OpensWithTheDefaultsAndSaysWhatStandsThere) {
    const char* refusal = testsupport::refusalOf(GetParam());
    fs::create_directories(config.folder());
    testsupport::makeSpecialFile(GetParam(), config.file());
    const std::string before = testsupport::whatStandsAt(config.file());

    TForm1 form(tally);
    form.show();
    const auto shown = uitest::closeDialogs();
    if (refusal == nullptr) {
        // A link to a file yet to be made: the first save makes it.
        EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.toStdString(),
                  "Cannot read file \"" + config.file().string() + "\". " + refusal + ".");
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.LAlt->text().toStdString(), defaults.altitude);
    EXPECT_EQ(form.Llocation->text().toStdString(), defaults.place);
    EXPECT_EQ(form.LLat->text().toStdString(), defaults.latitude);
    EXPECT_EQ(form.LLong->text().toStdString(), defaults.longitude);
    EXPECT_EQ(form.Lobserver->text().toStdString(), defaults.observer);
    EXPECT_EQ(testsupport::whatStandsAt(config.file()), before) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfTheSettings, StartWithSpecialSettings,
                         testing::ValuesIn(testsupport::allSpecialFiles),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

} // namespace
