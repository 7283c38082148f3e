// SPDX-License-Identifier: MIT
#include "platform/profile_file.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

const platform::ProfileFile fileName{"radiometeor", "test.ini"};
const std::string absent = "<default>";

// Every test has its own configuration folder, so "test.ini" lands in a fresh one.
class ProfileTest : public testing::Test {
protected:
    fs::path folder() const { return home_ / "radiometeor"; }
    fs::path file() const { return folder() / fileName.name; }

    void handWrite(const std::string& bytes) const {
        fs::create_directories(folder());
        writeBytes(file(), bytes);
    }

    static std::string read(const std::string& section, const std::string& key) {
        return platform::readProfileString(fileName, section, key, absent);
    }

    static std::string failureOf(const std::string& section, const std::string& key) {
        try {
            platform::writeProfileString(fileName, section, key, "v");
        } catch (const platform::FileError& e) {
            return e.what();
        }
        return "no error";
    }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    testsupport::ConfigHome home_;
};

struct PathCase {
    const char* configHome; // nullptr: unset
    const char* name;
    const char* expected; // "~" stands for the home folder
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << (c.configHome ? c.configHome : "(unset)") << " + " << c.name;
}

class ProfilePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ProfilePathTest, PlacesABareNameInTheUsersFolder) {
    const PathCase& c = GetParam();
    const testsupport::ScopedVariable home("HOME", "/home/observer");
    const testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
    std::string expected = c.expected;
    if (expected.starts_with('~')) {
        expected.replace(0, 1, "/home/observer");
    }
    EXPECT_EQ(platform::profileFilePath({"radiometeor", c.name}), expected)
        << "XDG_CONFIG_HOME=" << (c.configHome ? c.configHome : "(unset)") << " name " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProfilePathTest,
    testing::Values(PathCase{"/cfg", "observ.inf", "/cfg/radiometeor/observ.inf"},
                    PathCase{nullptr, "observ.inf", "~/.config/radiometeor/observ.inf"},
                    PathCase{"", "observ.inf", "~/.config/radiometeor/observ.inf"},
                    PathCase{"relative/cfg", "observ.inf", "~/.config/radiometeor/observ.inf"},
                    PathCase{"/cfg", "./observ.inf", "./observ.inf"},
                    PathCase{"/cfg", "/etc/observ.inf", "/etc/observ.inf"}));

TEST(ProfilePath, IsInTheFolderTheCallerNames) {
    const testsupport::ScopedVariable configHome("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(platform::profileFilePath({"another-program", "observ.inf"}),
              "/cfg/another-program/observ.inf");
}

TEST_F(ProfileTest, ReadingCreatesNothingAndTheFirstWriteCreatesFolderAndFile) {
    EXPECT_EQ(read("observatory", "alt"), absent);
    EXPECT_TRUE(fs::is_empty(home_.path())) << "reading created something";
    platform::writeProfileString(fileName, "observatory", "alt", "350");
    EXPECT_EQ(readBytes(file()), "[observatory]\nalt=350\n");
    EXPECT_EQ(read("observatory", "alt"), "350");
    EXPECT_EQ(read("observatory", "lat"), absent);
    EXPECT_EQ(read("COM", "alt"), absent);
}

struct ReadCase {
    const char* what;
    const char* content;
    const char* section;
    const char* key;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileReadTest : public ProfileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, FindsTheValue) {
    const ReadCase& c = GetParam();
    handWrite(c.content);
    EXPECT_EQ(read(c.section, c.key), c.expected)
        << c.what << ": [" << c.section << "] " << c.key << " in\n"
        << c.content;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    testing::Values(
        ReadCase{"plain", "[obs]\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"case of the file", "[OBS]\nALT=5\n", "obs", "alt", "5"},
        ReadCase{"case of the call", "[obs]\nalt=5\n", "Obs", "ALT", "5"},
        ReadCase{"blanks in the file", "  [ obs ]  \n \t alt \t = \t 5 \t \n", "obs", "alt", "5"},
        ReadCase{"blanks in the call", "[obs]\nalt=5\n", " obs\t", "\talt ", "5"},
        ReadCase{"inner blanks of a name", "[my obs]\nmy key=5\n", "my obs", "my key", "5"},
        ReadCase{"text after the bracket", "[obs] ; or = not\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"before the first section", "alt=1\n[obs]\n", "obs", "alt", absent},
        ReadCase{"before and in the section", "alt=1\n[obs]\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"comment", "[obs]\n;alt=1\n  ; alt=2\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"only a comment", "[obs]\n ;alt=1\n", "obs", "alt", absent},
        ReadCase{"semicolon in a value", "[obs]\nalt=5 ; metres\n", "obs", "alt", "5 ; metres"},
        ReadCase{"equals in a value", "[obs]\nalt=a=b\n", "obs", "alt", "a=b"},
        ReadCase{"first key wins", "[obs]\nalt=1\nALT=2\n", "obs", "alt", "1"},
        ReadCase{"first section wins", "[obs]\nalt=1\n[obs]\nalt=2\n", "obs", "alt", "1"},
        ReadCase{"only the first section is searched", "[obs]\nx=1\n[OBS]\nalt=2\n", "obs", "alt",
                 absent},
        ReadCase{"other section", "[com]\nalt=1\n", "obs", "alt", absent},
        ReadCase{"longer section name", "[obs2]\nalt=1\n", "obs", "alt", absent},
        ReadCase{"longer key name", "[obs]\naltitude=1\n", "obs", "alt", absent},
        ReadCase{"next section ends the search", "[obs]\n[com]\nalt=1\n", "obs", "alt", absent},
        ReadCase{"empty value", "[obs]\nalt=\n", "obs", "alt", ""},
        ReadCase{"blank value", "[obs]\nalt=  \t\n", "obs", "alt", ""},
        ReadCase{"line without equals", "[obs]\nalt\n", "obs", "alt", absent},
        ReadCase{"line without equals, then key", "[obs]\nalt\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"no closing bracket is no section", "[obs]\n[com\nalt=5\n", "obs", "alt", "5"},
        ReadCase{"double quotes", "[obs]\nalt=\" 5 \"\n", "obs", "alt", " 5 "},
        ReadCase{"single quotes", "[obs]\nalt=  '5'  \n", "obs", "alt", "5"},
        ReadCase{"one pair only", "[obs]\nalt=\"\"5\"\"\n", "obs", "alt", "\"5\""},
        ReadCase{"quotes that differ", "[obs]\nalt=\"5'\n", "obs", "alt", "\"5'"},
        ReadCase{"a lone quote", "[obs]\nalt=\"\n", "obs", "alt", "\""},
        ReadCase{"CR LF", "[obs]\r\nalt=5\r\n", "obs", "alt", "5"},
        ReadCase{"lone CR", "[obs]\ralt=5\r", "obs", "alt", "5"},
        ReadCase{"no line break at the end", "[obs]\nalt=5", "obs", "alt", "5"},
        ReadCase{"backslashes are no escapes", "[obs]\nmemo=a\\r\\nb\\\\n\n", "obs", "memo",
                 "a\\r\\nb\\\\n"},
        ReadCase{"a path by hand", "[obs]\nname=C:\\new\\data\\\n", "obs", "name",
                 "C:\\new\\data\\"},
        ReadCase{"byte-order mark before the section", "\xEF\xBB\xBF[obs]\r\nalt=5\r\n", "obs",
                 "alt", "5"},
        ReadCase{"byte-order mark before a key",
                 "\xEF\xBB\xBF"
                 "alt=1\n[obs]\n",
                 "obs", "alt", absent},
        ReadCase{"Windows-1251", "[observatory]\r\nname=\xCC\xEE\xF1\xEA\xE2\xE0\r\n",
                 "observatory", "name", "Москва"},
        ReadCase{"Windows-1251 names", "[\xCE\xE1\xF1]\n\xCA\xEB\xFE\xF7=1\n", "Обс", "Ключ", "1"},
        // 0x98 is no character of Windows-1251: the bytes are taken as they are.
        ReadCase{"neither UTF-8 nor Windows-1251", "[obs]\nname=\xCC\x98\n", "obs", "name",
                 "\xCC\x98"},
        ReadCase{"UTF-8 text", "[observatory]\nobserver=Кевзор-4\n", "observatory", "observer",
                 "Кевзор-4"},
        // Case is folded for ASCII letters only.
        ReadCase{"UTF-8 names, same case", "[Обс]\nКлюч=1\n", "Обс", "Ключ", "1"},
        ReadCase{"UTF-8 names, other case", "[Обс]\nКлюч=1\n", "обс", "ключ", absent},
        ReadCase{"a name that cannot be stored", "[obs]\na=b=1\n", "obs", "a=b", absent}));

struct CutCase {
    const char* what;
    std::string value;
    std::string expected;
};

std::string times(std::size_t count, const std::string& piece) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileCutTest : public ProfileTest, public testing::WithParamInterface<CutCase> {};

TEST_P(ProfileCutTest, CutsToTheFirst2047Characters) {
    const CutCase& c = GetParam();
    platform::writeProfileString(fileName, "s", "k", c.value);
    const std::string back = read("s", "k");
    EXPECT_EQ(back.size(), c.expected.size()) << c.what;
    EXPECT_EQ(back, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ProfileCutTest,
    testing::Values(
        CutCase{"2047 ASCII", times(2047, "a"), times(2047, "a")},
        CutCase{"2048 ASCII", times(2048, "a"), times(2047, "a")},
        CutCase{"2047 Cyrillic", times(2047, "я"), times(2047, "я")},
        CutCase{"2048 Cyrillic", times(2048, "я"), times(2047, "я")},
        CutCase{"four-byte character at the end", times(2046, "a") + "😀" + "b",
                times(2046, "a") + "😀"},
        CutCase{"four-byte character after the end", times(2047, "a") + "😀", times(2047, "a")},
        CutCase{"backslashes count as themselves", times(2048, "\\"), times(2047, "\\")}));

struct WriteCase {
    const char* what;
    const char* before; // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileWriteTest : public ProfileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyItsLine) {
    const WriteCase& c = GetParam();
    if (c.before != nullptr) {
        handWrite(c.before);
    }
    platform::writeProfileString(fileName, c.section, c.key, c.value);
    EXPECT_EQ(readBytes(file()), c.after) << c.what;
    EXPECT_EQ(folderEntries(), std::vector<std::string>{fileName.name}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ProfileWriteTest,
    testing::Values(
        WriteCase{"new file", nullptr, "obs", "alt", "5", "[obs]\nalt=5\n"},
        WriteCase{"empty file", "", "obs", "alt", "5", "[obs]\nalt=5\n"},
        WriteCase{"names of the call trimmed", nullptr, " obs\t", " alt ", "5", "[obs]\nalt=5\n"},
        WriteCase{"replaced in place", "[obs]\nalt=1\nx=2\n", "obs", "alt", "5",
                  "[obs]\nalt=5\nx=2\n"},
        WriteCase{"key text and spacing kept", "[OBS]\n  ALT  = \t1  ; old\n", "obs", "alt", "5",
                  "[OBS]\n  ALT  = \t5\n"},
        WriteCase{"added after the last line of its section", "[obs]\nx=1\n\n[com]\nn=1\n", "obs",
                  "alt", "5", "[obs]\nx=1\nalt=5\n\n[com]\nn=1\n"},
        WriteCase{"added to a section of one line", "[obs]\n[com]\n", "obs", "alt", "5",
                  "[obs]\nalt=5\n[com]\n"},
        WriteCase{"new section at the end", "[com]\nn=1\n", "obs", "alt", "5",
                  "[com]\nn=1\n[obs]\nalt=5\n"},
        WriteCase{"no line break at the end", "[com]\nn=1", "obs", "alt", "5",
                  "[com]\nn=1\n[obs]\nalt=5\n"},
        WriteCase{"no line break after the section's last line", "[obs]\nx=1", "obs", "alt", "5",
                  "[obs]\nx=1\nalt=5\n"},
        WriteCase{"CR LF kept", "[obs]\r\nx=1\r\n", "obs", "alt", "5", "[obs]\r\nx=1\r\nalt=5\r\n"},
        WriteCase{"lone CR kept", "[obs]\rx=1\r", "obs", "alt", "5", "[obs]\rx=1\ralt=5\r"},
        WriteCase{"first key of the first section", "[obs]\nalt=1\nalt=2\n[obs]\nalt=3\n", "obs",
                  "alt", "5", "[obs]\nalt=5\nalt=2\n[obs]\nalt=3\n"},
        WriteCase{"key only in a later occurrence", "[obs]\nx=1\n[obs]\nalt=3\n", "obs", "alt", "5",
                  "[obs]\nx=1\nalt=5\n[obs]\nalt=3\n"},
        WriteCase{"lines before the first section", "alt=1\n[obs]\n", "obs", "alt", "5",
                  "alt=1\n[obs]\nalt=5\n"},
        WriteCase{"commented key stays", "[obs]\n;alt=1\n", "obs", "alt", "5",
                  "[obs]\n;alt=1\nalt=5\n"},
        WriteCase{"empty value", "[obs]\nalt=1\n", "obs", "alt", "", "[obs]\nalt=\n"},
        WriteCase{"backslashes as they are", nullptr, "obs", "name", "C:\\new\\data\\",
                  "[obs]\nname=C:\\new\\data\\\n"},
        WriteCase{"byte-order mark kept", "\xEF\xBB\xBF[obs]\r\nalt=1\r\n", "obs", "alt", "5",
                  "\xEF\xBB\xBF[obs]\r\nalt=5\r\n"},
        WriteCase{"byte-order mark kept on a new section", "\xEF\xBB\xBF", "obs", "alt", "5",
                  "\xEF\xBB\xBF[obs]\nalt=5\n"},
        WriteCase{
            "Windows-1251 kept", "[obs]\r\nname=\xCC\xEE\xF1\xEA\xE2\xE0\r\n", "obs", "observer",
            "Иванов",
            "[obs]\r\nname=\xCC\xEE\xF1\xEA\xE2\xE0\r\nobserver=\xC8\xE2\xE0\xED\xEE\xE2\r\n"},
        WriteCase{"blanks at the ends quoted", nullptr, "obs", "name", " x\t",
                  "[obs]\nname=\" x\t\"\n"},
        WriteCase{"quotes at both ends quoted", nullptr, "obs", "name", "'x'",
                  "[obs]\nname=\"'x'\"\n"}));

class ProfileRoundTripTest : public ProfileTest, public testing::WithParamInterface<std::string> {};

TEST_P(ProfileRoundTripTest, ReadsBackWhatWasWrittenAndNothingElse) {
    const std::string& value = GetParam();
    platform::writeProfileString(fileName, "observatory", "memo", value);
    platform::writeProfileString(fileName, "COM", "N", "1");
    EXPECT_EQ(read("observatory", "memo"), value);
    const std::string text = readBytes(file());
    EXPECT_EQ(std::ranges::count(text, '\n'), 4) << text;
    EXPECT_EQ(std::ranges::count(text, '\r'), 0) << text;
    EXPECT_EQ(read("com", "n"), "1") << text;
    EXPECT_EQ(read("observatory", "N"), absent) << text;
}

INSTANTIATE_TEST_SUITE_P(Values, ProfileRoundTripTest,
                         testing::Values("", "plain", " padded ", "\t", "\"quoted\"", "'single'",
                                         "\"", "back\\slash", "\\n is not a line break", "\\",
                                         "C:\\data", "\\\\server\\share", "N=7", "[COM]",
                                         "; not a comment", "Заметки о погоде"));

struct RefusedValueCase {
    const char* what;
    const char* before; // nullptr: no file
    std::string value;
    bool foreseen = true; // canStoreProfileStrings tells before the write
};

void PrintTo(const RefusedValueCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileRefusedValueTest : public ProfileTest,
                                public testing::WithParamInterface<RefusedValueCase> {};

TEST_P(ProfileRefusedValueTest, LeavesTheFileAsItWas) {
    const RefusedValueCase& c = GetParam();
    if (c.before != nullptr) {
        handWrite(c.before);
    }
    EXPECT_EQ(platform::canStoreProfileStrings(fileName, {"fine", c.value}), !c.foreseen) << c.what;
    try {
        platform::writeProfileString(fileName, "obs", "name", c.value);
        ADD_FAILURE() << c.what << ": the write went through";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to test.ini") << c.what;
    }
    if (c.before != nullptr) {
        EXPECT_EQ(readBytes(file()), c.before) << c.what;
        EXPECT_EQ(folderEntries(), std::vector<std::string>{fileName.name}) << c.what;
    } else {
        EXPECT_FALSE(fs::exists(file())) << c.what;
    }
}

const char* const windows1251 = "[obs]\nname=\xCC\xEE\xF1\xEA\xE2\xE0\n";

INSTANTIATE_TEST_SUITE_P(
    Values, ProfileRefusedValueTest,
    testing::Values(
        RefusedValueCase{"LF", nullptr, "line1\nline2"},
        RefusedValueCase{"CR LF", "[obs]\nname=old\n", "\r\n"},
        RefusedValueCase{"lone CR", "[obs]\nname=old\n", "a\rb"},
        RefusedValueCase{"keys after a line break", "[obs]\nname=old\n", "\n[COM]\nN=7"},
        RefusedValueCase{"no UTF-8", "[obs]\nname=old\n", "\xCC\xEE"},
        RefusedValueCase{"a character that Windows-1251 lacks", windows1251, "Zürich 😀"},
        // D0 B8 is "Рё" in Windows-1251 and "и" in UTF-8: the file would read as the latter.
        RefusedValueCase{"Windows-1251 bytes that read as UTF-8", "[obs]\nname=\xCC\n", "Рё",
                         false},
        RefusedValueCase{"bytes as they are that would read as Windows-1251",
                         "[obs]\nname=\x98\nother=\xCC\xEE\n", "Я", false}));

TEST_F(ProfileTest, TakesWhatTheFilesEncodingHolds) {
    EXPECT_TRUE(platform::canStoreProfileStrings(fileName, {"Zürich 😀", "C:\\data", ""}))
        << "no file: UTF-8";
    handWrite(windows1251);
    EXPECT_TRUE(platform::canStoreProfileStrings(fileName, {"Тверь", "№ 5 «Юг»", "C:\\data"}));
    platform::writeProfileString(fileName, "obs", "name", "№ 5 «Юг»");
    EXPECT_EQ(readBytes(file()), "[obs]\nname=\xB9 5 \xAB\xDE\xE3\xBB\n");
    EXPECT_EQ(read("obs", "name"), "№ 5 «Юг»");
}

struct NameCase {
    const char* section;
    const char* key;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.section)) << " / "
        << testing::PrintToString(std::string(c.key));
}

class ProfileNameTest : public ProfileTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ProfileNameTest, RefusesANameThatWouldChangeTheStructure) {
    const NameCase& c = GetParam();
    EXPECT_EQ(failureOf(c.section, c.key), "Unable to write to test.ini")
        << "[" << c.section << "] " << c.key;
    EXPECT_FALSE(fs::exists(folder())) << "[" << c.section << "] " << c.key;
    EXPECT_EQ(read(c.section, c.key), absent);
}

INSTANTIATE_TEST_SUITE_P(Refused, ProfileNameTest,
                         testing::Values(NameCase{"a]b", "k"}, NameCase{"a\nb", "k"},
                                         NameCase{"a\rb", "k"}, NameCase{"", "k"},
                                         NameCase{" \t", "k"}, NameCase{"s", "a=b"},
                                         NameCase{"s", "a\nb"}, NameCase{"s", "a\rb"},
                                         NameCase{"s", ";k"}, NameCase{"s", " [k]"},
                                         NameCase{"s", ""}, NameCase{"s", " "}));

struct BlockedCase {
    const char* what;
    bool folderForFile; // else a file where the folder belongs
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileBlockedTest : public ProfileTest, public testing::WithParamInterface<BlockedCase> {};

TEST_P(ProfileBlockedTest, FailsWithTheNameAndLeavesNothingBehind) {
    const BlockedCase& c = GetParam();
    if (c.folderForFile) {
        fs::create_directories(file());
    } else {
        writeBytes(folder(), "not a folder");
    }
    EXPECT_EQ(read("obs", "alt"), absent) << c.what;
    EXPECT_EQ(failureOf("obs", "alt"), "Unable to write to test.ini") << c.what;
    if (c.folderForFile) {
        EXPECT_EQ(folderEntries(), std::vector<std::string>{fileName.name}) << c.what;
        EXPECT_TRUE(fs::is_empty(file())) << c.what;
    } else {
        EXPECT_EQ(readBytes(folder()), "not a folder") << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ProfileBlockedTest,
                         testing::Values(BlockedCase{"folder in place of the file", true},
                                         BlockedCase{"file in place of the folder", false}));

struct SizeCase {
    const char* what;
    std::size_t bytes; // of the whole file
    bool read;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileSizeTest : public ProfileTest, public testing::WithParamInterface<SizeCase> {};

// A settings file holds a few keys: a larger one is some other file, refused at once rather
// than read into memory line by line.
TEST_P(ProfileSizeTest, ReadsUpToTheLimitAndRefusesAnythingLarger) {
    const SizeCase& c = GetParam();
    const std::string keys = "[obs]\nalt=350\n";
    handWrite(keys + std::string(c.bytes - keys.size(), '\n'));
    if (c.read) {
        EXPECT_TRUE(platform::profileFileExists(fileName)) << c.what;
        EXPECT_EQ(read("obs", "alt"), "350") << c.what;
        return;
    }
    try {
        platform::profileFileExists(fileName);
        ADD_FAILURE() << c.what << ": taken";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + file().string() +
                                             "\". Larger than 1 MiB, too large for a settings file")
            << c.what;
    }
    EXPECT_EQ(read("obs", "alt"), absent) << c.what;
    EXPECT_EQ(failureOf("obs", "alt"), "Unable to write to test.ini") << c.what;
    EXPECT_EQ(fs::file_size(file()), c.bytes) << c.what << ": left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProfileSizeTest,
    testing::Values(SizeCase{"one mebibyte", platform::maxProfileFileBytes, true},
                    SizeCase{"one byte more", platform::maxProfileFileBytes + 1, false},
                    SizeCase{"fifty megabytes", 50 * platform::maxProfileFileBytes, false}));

TEST_F(ProfileTest, AMissingFileIsNoFailure) {
    EXPECT_FALSE(platform::profileFileExists(fileName));
    fs::create_directories(folder());
    fs::create_symlink(folder() / "elsewhere.ini", file());
    EXPECT_FALSE(platform::profileFileExists(fileName)) << "a link to a missing file";
    EXPECT_FALSE(
        platform::profileFileExists({"radiometeor", (home_ / "no" / "where.ini").string()}));
}

TEST_F(ProfileTest, KeepsTheModeOfTheFile) {
    handWrite("[obs]\nalt=1\n");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    platform::writeProfileString(fileName, "obs", "alt", "5");
    EXPECT_EQ(fs::status(file()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

class ProfileCrashTest : public ProfileTest {
protected:
    ~ProfileCrashTest() override { platform::setBeforeReplaceHook({}); }

    const std::string old_ = "; by hand\r\n[obs]\r\nalt=1\r\n";
};

// The hook sees the temporary file complete; its exception stands for a failed rename.
TEST_F(ProfileCrashTest, AFailureBeforeTheRenameKeepsTheOldFileAndNoTemporary) {
    handWrite(old_);
    std::string seen;
    platform::setBeforeReplaceHook([&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
            if (entry.path() != file()) {
                seen = readBytes(entry.path());
            }
        }
        throw std::runtime_error("rename never happens");
    });
    EXPECT_THROW(platform::writeProfileString(fileName, "obs", "alt", "5"), std::runtime_error);
    EXPECT_EQ(seen, "; by hand\r\n[obs]\r\nalt=5\r\n") << "the temporary file before the rename";
    EXPECT_EQ(readBytes(file()), old_);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{fileName.name});
}

// A process that dies before the rename leaves its temporary file, which nothing reads.
TEST_F(ProfileCrashTest, AProcessKilledBeforeTheRenameLeavesTheOldFileWhole) {
    handWrite(old_);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::setBeforeReplaceHook([] { ::_exit(0); });
        try {
            platform::writeProfileString(fileName, "obs", "alt", "5");
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: the child got past the rename, 2: its write failed";
    EXPECT_EQ(readBytes(file()), old_);
    EXPECT_EQ(read("obs", "alt"), "1");
    EXPECT_EQ(folderEntries().size(), 2u) << "the old file and the dead write's temporary file";
    platform::writeProfileString(fileName, "obs", "alt", "5");
    EXPECT_EQ(read("obs", "alt"), "5");
}

} // namespace
