// SPDX-License-Identifier: MIT
// Faults of the settings file met by the saves of the observatory dialog and the device port
// dialog. Each case runs again in a fresh process of its own, which is the program: the fault
// comes, the save shows its error box over the dialog, which stays open, the fault goes, and
// the next save writes the file whole.

#include "platform/profile_file.h"
#include "support/config_home.h"
#include "support/fault_causes.h"
#include "support/fresh_process.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

using testsupport::FaultCause;
using testsupport::SpecialFile;

// What the save meets: it fails, and the files are as they were once the fault has gone (a
// fault of the process or the disk; nothing can be read under a descriptor limit, so they are
// compared from before the fault to after it); it fails and leaves what stands in the way as
// it was; or it goes through.
enum class Outcome { Fails, FailsAtSomethingInTheWay, GoesThrough };

struct Fault {
    const char* name;
    FaultCause cause;
    Outcome outcome;
    SpecialFile inPlace = {};
};

const Fault faults[] = {
    {"FileSizeLimit", FaultCause::FileSizeLimit, Outcome::Fails},
    {"FullDisk", FaultCause::FullDisk, Outcome::Fails},
    {"TooManyOpenFiles", FaultCause::TooManyOpenFiles, Outcome::Fails},
    {"ReadOnlyFile", FaultCause::ReadOnlyFile, Outcome::Fails},
    // The file itself may be written: it is, in place.
    {"ReadOnlyFolder", FaultCause::ReadOnlyFolder, Outcome::GoesThrough},
    {"FileInPlaceOfFolder", FaultCause::InPlaceOfTheFolder, Outcome::FailsAtSomethingInTheWay},
    {"FolderInPlaceOfFile", FaultCause::InPlaceOfTheFile, Outcome::FailsAtSomethingInTheWay,
     SpecialFile::Folder},
};

enum class Save { Observatory, Port };

struct SaveCase {
    const char* name;
    Save save;
};

const SaveCase saves[] = {{"ObservatorySave", Save::Observatory}, {"PortSave", Save::Port}};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

void PrintTo(const SaveCase& s, std::ostream* os) {
    *os << s.name;
}

constexpr const char* storedSettings =
    "[observatory]\nalt=1\nname=старое\nobserver=Петров\n[COM]\nN=1\nbaud=19200\n";

// Every file and folder under the path, with the files' bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        entries[name] = entry.is_directory() ? "<folder>" : readBytes(entry.path());
    }
    return entries;
}

std::string stored(const char* section, const char* key) {
    return platform::readProfileString({"radiometeor", "observ.inf"}, section, key, "<absent>");
}

// The settings file of the test's own, in place before the main window reads it.
class StoredSettings {
protected:
    StoredSettings() {
        fs::create_directories(config.folder());
        writeBytes(config.file(), storedSettings);
    }

    testsupport::ConfigHome config;
};

class SettingsFaultTest : public StoredSettings,
                          public uitest::WindowTest,
                          public testing::WithParamInterface<std::tuple<Fault, SaveCase>> {
protected:
    TForm2 form2;
    TForm3 form3;
};

TEST_P(SettingsFaultTest, ShowsItsBoxOverTheDialogAndSavesWholeOnceTheFaultIsGone) {
    const auto& [fault, save] = GetParam();
    if (!testsupport::canMakeHere(fault.cause) || !testsupport::continueInFreshProcess()) {
        return;
    }
    std::optional<testsupport::TinyTmpfs> disk;
    if (fault.cause == FaultCause::FullDisk) {
        disk.emplace(config.folder());
        writeBytes(config.file(), storedSettings);
    }
    QWidget& dialog = save.save == Save::Observatory ? static_cast<QWidget&>(form2) : form3;
    QAbstractButton* saveButton = save.save == Save::Observatory
                                      ? static_cast<QAbstractButton*>(form2.BitBtn1)
                                      : form3.Button1;
    dialog.show();
    // On screen before the fault, as the observer sees it: the toolkit starts its painting
    // threads at the first paints, and with no descriptor left it could start none (GLib ends
    // the process when a new thread's wakeup pipe cannot be made).
    QCoreApplication::processEvents();
    // The disk is the tmpfs that the settings folder lies on, for a full disk.
    testsupport::MadeFault inProgram(fault.cause, {.file = config.file(),
                                                   .sizeLimit = 0,
                                                   .disk = disk ? &*disk : nullptr,
                                                   .inPlace = fault.inPlace,
                                                   .usersFolder = config.path()});
    auto before = tree(config.path());
    inProgram.make();
    if (fault.outcome == Outcome::FailsAtSomethingInTheWay) {
        before = tree(config.path());
    }
    const auto first = uitest::closeDialogs([&] { QTest::mouseClick(saveButton, Qt::LeftButton); });
    if (fault.outcome != Outcome::GoesThrough) {
        ASSERT_EQ(first.size(), 1u) << "one error box";
        EXPECT_EQ(first[0].text, QStringLiteral("Unable to write to observ.inf."));
        EXPECT_TRUE(first[0].stopIcon);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        if (fault.outcome == Outcome::FailsAtSomethingInTheWay) {
            EXPECT_EQ(tree(config.path()), before)
                << "what is in the way as it was, no temporary file";
        }
        inProgram.takeAway();
        if (fault.outcome == Outcome::Fails) {
            EXPECT_EQ(tree(config.path()), before) << "the old file whole, no temporary file";
        }
        const auto again =
            uitest::closeDialogs([&] { QTest::mouseClick(saveButton, Qt::LeftButton); });
        EXPECT_TRUE(again.empty()) << again.front().text.toStdString();
    } else {
        EXPECT_TRUE(first.empty()) << first.front().text.toStdString();
    }
    if (save.save == Save::Observatory) {
        EXPECT_EQ(stored("observatory", "name"), "Название места");
        EXPECT_EQ(stored("observatory", "alt"), "0");
    } else {
        EXPECT_EQ(stored("COM", "baud"), "9600");
        EXPECT_FALSE(dialog.isVisible()) << "a port save that went through closes";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFaultTest,
                         testing::Combine(testing::ValuesIn(faults), testing::ValuesIn(saves)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    std::get<1>(test.param).name;
                         });

} // namespace
