// SPDX-License-Identifier: MIT
// The settings file as observers keep it: behind a link, with a second hard link, made
// read-only, in a read-only folder, with a byte-order mark, in Windows-1251, as the last
// release wrote it, with paths typed by hand. Every case runs in a child process as an
// ordinary user, so that file modes hold, and the whole tree is compared byte for byte before
// and after one save.

#include "core/settings.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "support/child_process.h"
#include "support/config_home.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;
using Tree = std::map<std::string, std::string>;

// Every entry under the root, links not followed: "folder 0755", "-> target" or
// "file 0644 x<links>: <bytes>".
Tree tree(const fs::path& root) {
    Tree entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        if (S_ISLNK(status.st_mode)) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (S_ISDIR(status.st_mode)) {
            entries[name] = std::string("folder ") + mode;
        } else {
            entries[name] = std::string("file ") + mode + " x" + std::to_string(status.st_nlink) +
                            ": " + readBytes(entry.path());
        }
    }
    return entries;
}

std::string file(const std::string& bytes, int links = 1, const char* mode = "0644") {
    return std::string("file ") + mode + " x" + std::to_string(links) + ": " + bytes;
}

const std::string folder = "folder 0755";

// The file as an observatory save leaves one that held only "name".
std::string saved(const std::string& place, const std::string& memo, const char* end = "\n") {
    return std::string("[observatory]") + end + "name=" + place + end + "alt=350" + end +
           "long=37,6" + end + "lat=55,75" + end + "observer=Иванов" + end + "memo=" + memo + end;
}

const std::string old = "[observatory]\nname=старое\n";

// The home's layout as the observer left it, made by root and handed to the user.
void layOut(const fs::path& home, const std::function<void(const fs::path&)>& make) {
    fs::create_directories(home / "radiometeor");
    make(home);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), testsupport::otherUser, testsupport::otherGroup),
                  0)
            << entry.path();
    }
    testsupport::giveToOtherUser(home);
}

void inSettings(const fs::path& home, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
    writeBytes(home / "radiometeor" / "observ.inf", bytes);
    fs::permissions(home / "radiometeor" / "observ.inf", mode);
}

void synced(const fs::path& home, const char* target) {
    fs::create_directory(home / "synced");
    fs::create_symlink(target, home / "radiometeor" / "observ.inf");
}

enum class Save { Observatory, Port };

struct FileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    Tree before;
    const char* loadedPlace; // what the load gives as the place name
    Save save;
    const char* place; // and the notes, for the observatory save
    const char* notes;
    const char* failure; // nullptr: the save goes through
    Tree after;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const memoOfTheLastRelease = "ясно\\r\\nветер\\\\север";

// Москва, Тверь and Иванов in Windows-1251.
const std::string moscow1251 = "\xCC\xEE\xF1\xEA\xE2\xE0";
const std::string tver1251 = "\xD2\xE2\xE5\xF0\xFC";
const std::string ivanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";

const FileCase fileCases[] = {
    {"SymbolicLink",
     [](const fs::path& home) {
         synced(home, "../synced/observ.inf");
         writeBytes(home / "synced" / "observ.inf", old);
     },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", "-> ../synced/observ.inf"},
      {"synced", folder},
      {"synced/observ.inf", file(old)}},
     "старое",
     Save::Observatory,
     "Тверь",
     "",
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", "-> ../synced/observ.inf"},
      {"synced", folder},
      {"synced/observ.inf", file(saved("Тверь", ""))}}},
    // The file the link names is made, in its own folder, and the link means something again.
    {"DanglingLink",
     [](const fs::path& home) { synced(home, "../synced/observ.inf"); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", "-> ../synced/observ.inf"},
      {"synced", folder}},
     "",
     Save::Port,
     nullptr,
     nullptr,
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", "-> ../synced/observ.inf"},
      {"synced", folder},
      {"synced/observ.inf", file("[COM]\nN=2\nbaud=4800\n")}}},
    // A folder is never made at the far end of a link: the synced folder may be unmounted.
    {"DanglingLinkIntoAMissingFolder",
     [](const fs::path& home) {
         fs::create_symlink("../unmounted/observ.inf", home / "radiometeor" / "observ.inf");
     },
     {{"radiometeor", folder}, {"radiometeor/observ.inf", "-> ../unmounted/observ.inf"}},
     "",
     Save::Port,
     nullptr,
     nullptr,
     "Unable to write to observ.inf",
     {{"radiometeor", folder}, {"radiometeor/observ.inf", "-> ../unmounted/observ.inf"}}},
    {"HardLink",
     [](const fs::path& home) {
         inSettings(home, old);
         fs::create_directory(home / "shared");
         fs::create_hard_link(home / "radiometeor" / "observ.inf", home / "shared" / "observ.inf");
     },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file(old, 2)},
      {"shared", folder},
      {"shared/observ.inf", file(old, 2)}},
     "старое",
     Save::Observatory,
     "Тверь",
     "ясно",
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file(saved("Тверь", "ясно"), 2)},
      {"shared", folder},
      {"shared/observ.inf", file(saved("Тверь", "ясно"), 2)}}},
    {"ReadOnlyFile",
     [](const fs::path& home) { inSettings(home, old, fs::perms(0444)); },
     {{"radiometeor", folder}, {"radiometeor/observ.inf", file(old, 1, "0444")}},
     "старое",
     Save::Observatory,
     "Тверь",
     "",
     "Unable to write to observ.inf",
     {{"radiometeor", folder}, {"radiometeor/observ.inf", file(old, 1, "0444")}}},
    {"ReadOnlyFolder",
     [](const fs::path& home) {
         inSettings(home, old);
         fs::permissions(home / "radiometeor", fs::perms(0555));
     },
     {{"radiometeor", "folder 0555"}, {"radiometeor/observ.inf", file(old)}},
     "старое",
     Save::Observatory,
     "Тверь",
     "",
     nullptr,
     {{"radiometeor", "folder 0555"}, {"radiometeor/observ.inf", file(saved("Тверь", ""))}}},
    {"ByteOrderMark",
     [](const fs::path& home) { inSettings(home, "\xEF\xBB\xBF[observatory]\r\nname=старое\r\n"); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file("\xEF\xBB\xBF[observatory]\r\nname=старое\r\n")}},
     "старое",
     Save::Observatory,
     "Тверь",
     "",
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file("\xEF\xBB\xBF" + saved("Тверь", "", "\r\n"))}}},
    {"Windows1251",
     [](const fs::path& home) { inSettings(home, "[observatory]\r\nname=" + moscow1251 + "\r\n"); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file("[observatory]\r\nname=" + moscow1251 + "\r\n")}},
     "Москва",
     Save::Observatory,
     "Тверь",
     "",
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf",
       file("[observatory]\r\nname=" + tver1251 +
            "\r\nalt=350\r\nlong=37,6\r\nlat=55,75\r\nobserver=" + ivanov1251 + "\r\nmemo=\r\n")}}},
    // Saved again with the same texts, the last release's file comes out as it was.
    {"LegacyEscapedMemo",
     [](const fs::path& home) { inSettings(home, saved("Москва", memoOfTheLastRelease)); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file(saved("Москва", memoOfTheLastRelease))}},
     "Москва",
     Save::Observatory,
     "Москва",
     "ясно\r\nветер\\север",
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file(saved("Москва", memoOfTheLastRelease))}}},
    {"LegacyEscapedMemoPortSave",
     [](const fs::path& home) { inSettings(home, saved("Москва", memoOfTheLastRelease)); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file(saved("Москва", memoOfTheLastRelease))}},
     "Москва",
     Save::Port,
     nullptr,
     nullptr,
     nullptr,
     {{"radiometeor", folder},
      {"radiometeor/observ.inf",
       file(saved("Москва", memoOfTheLastRelease) + "[COM]\nN=2\nbaud=4800\n")}}},
    {"BackslashPaths",
     [](const fs::path& home) { inSettings(home, "[observatory]\nname=C:\\new\\data\n"); },
     {{"radiometeor", folder},
      {"radiometeor/observ.inf", file("[observatory]\nname=C:\\new\\data\n")}},
     "C:\\new\\data",
     Save::Observatory,
     "\\\\station\\obs\\",
     "",
     nullptr,
     {{"radiometeor", folder}, {"radiometeor/observ.inf", file(saved("\\\\station\\obs\\", ""))}}},
    {"PastedLineBreak",
     [](const fs::path& home) { inSettings(home, old); },
     {{"radiometeor", folder}, {"radiometeor/observ.inf", file(old)}},
     "старое",
     Save::Observatory,
     "Москва\nюг",
     "",
     "Unable to write to observ.inf",
     {{"radiometeor", folder}, {"radiometeor/observ.inf", file(old)}}},
};

class SettingsFileCase : public testing::TestWithParam<FileCase> {};

TEST_P(SettingsFileCase, IsAsExpectedByteForByteAfterASave) {
    const FileCase& c = GetParam();
    if (!testsupport::canBeOtherUser()) {
        return; // the observer is another user, for whom the file modes hold
    }
    const testsupport::TempDir scratch;
    const fs::path home = scratch / "home";
    fs::create_directory(home);
    testsupport::giveToOtherUser(scratch.path());
    const testsupport::ConfigHome config(home);
    layOut(home, c.make);
    ASSERT_EQ(tree(home), c.before) << c.name << ": the layout before the save";

    testsupport::ChildProcess program([&c](testsupport::ChildProcess&) {
        const testsupport::AsOtherUser user;
        ::umask(022);
        platform::LocaleValues comma;
        comma.decimalSeparator = ",";
        platform::setCurrentLocale(comma);
        core::SettingsFields fields;
        core::loadSettings(fields);
        EXPECT_EQ(fields.placeName, c.loadedPlace) << c.name;
        std::string failure;
        try {
            if (c.save == Save::Observatory) {
                core::saveObservatory(fields, {"350", "37,6", "55,75", c.place, "Иванов", c.notes});
            } else {
                core::savePort(fields, 2, "4800");
            }
        } catch (const platform::FileError& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, c.failure != nullptr ? c.failure : "") << c.name;
    });
    EXPECT_EQ(program.wait(), 0) << c.name << ": 1 is a failed expectation in the child";
    EXPECT_EQ(tree(home), c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileCase, testing::ValuesIn(fileCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
