// SPDX-License-Identifier: MIT
#include "core/settings.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/locale_values.h"
#include "platform/profile_file.h"
#include "support/config_home.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

platform::LocaleValues withSeparator(const char* separator) {
    platform::LocaleValues values;
    values.decimalSeparator = separator;
    return values;
}

// The fields after a load, with the message of the failure that stopped it ("" for none).
struct Loaded {
    double altitude = 0;
    double longitude = 0;
    double latitude = 0;
    std::string placeName;
    std::string observerName;
    std::int32_t comIndex = 0;
    std::int32_t baudRate = 0;
    std::string failure;

    bool operator==(const Loaded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Loaded& l) {
    return out << "alt " << l.altitude << ", long " << l.longitude << ", lat " << l.latitude
               << ", name '" << l.placeName << "', observer '" << l.observerName << "', N "
               << l.comIndex << ", baud " << l.baudRate << ", failure '" << l.failure << "'";
}

const Loaded defaults{0, 55, 55, "", "Кевзор-4", 1, 9600, ""};

// The message of the failure of that type, "" when the action goes through.
template <typename Error, typename Action> std::string failureOf(Action action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

Loaded with(Loaded loaded, std::int32_t comIndex, std::int32_t baudRate) {
    loaded.comIndex = comIndex;
    loaded.baudRate = baudRate;
    return loaded;
}

// Each test has its own configuration folder and a point locale; both are put back after it.
class SettingsTest : public testing::Test {
protected:
    ~SettingsTest() override { platform::setBeforeReplaceHook({}); }

    fs::path file() const { return home_.file(); }

    void handWrite(const std::string& bytes) const {
        fs::create_directories(file().parent_path());
        writeBytes(file(), bytes);
    }

    Loaded load() {
        Loaded loaded;
        loaded.failure =
            failureOf<platform::ConversionError>([this] { core::loadSettings(fields_); });
        EXPECT_NE(fields_.observIni, nullptr) << "the load always opens the settings file";
        loaded.altitude = fields_.altitude;
        loaded.longitude = fields_.longitude;
        loaded.latitude = fields_.latitude;
        loaded.placeName = fields_.placeName;
        loaded.observerName = fields_.observerName;
        loaded.comIndex = fields_.comIndex;
        loaded.baudRate = fields_.baudRate;
        return loaded;
    }

    void saveObservatory(const std::string& altitude, const std::string& longitude = "37,6",
                         const std::string& latitude = "55,50", const std::string& place = "Москва",
                         const std::string& observer = "Иванов",
                         const std::string& notes = "ясно") {
        core::saveObservatory(fields_, {altitude, longitude, latitude, place, observer, notes});
    }

    testsupport::ConfigHome home_;
    testsupport::ScopedLocale locale_{withSeparator(".")};
    core::SettingsFields fields_;
};

TEST_F(SettingsTest, WithoutAFileGivesTheDefaultsAndCreatesNothing) {
    EXPECT_EQ(load(), defaults);
    EXPECT_EQ(fields_.observIni->fileName(), "observ.inf");
    EXPECT_TRUE(fs::is_empty(home_.path())) << "the load created something";
}

// The section's one reader tells a missing key from an empty one; the load's defaults stand in
// only for the missing.
TEST_F(SettingsTest, TheSectionsReaderTellsAMissingKeyFromAnEmptyOne) {
    handWrite("[observatory]\nname=\nlat=55,75\nobserver=Иванов\n");
    const core::ObservatorySection section =
        core::readObservatorySection(core::ObservIni(platform::settingsFileName));
    EXPECT_EQ(section.altitude, std::nullopt);
    EXPECT_EQ(section.longitude, std::nullopt);
    EXPECT_EQ(section.latitude, "55,75");
    EXPECT_EQ(section.placeName, "");
    EXPECT_EQ(section.observerName, "Иванов");
    EXPECT_EQ(section.memo, std::nullopt);
    const core::ObservatoryTexts stored = core::storedObservatory();
    EXPECT_EQ(stored.altitude, "0");
    EXPECT_EQ(stored.longitude, "55");
    EXPECT_EQ(stored.latitude, "55,75");
    EXPECT_EQ(stored.placeName, "");
    EXPECT_EQ(stored.observerName, "Иванов");
    EXPECT_EQ(stored.notes, "");
}

struct LoadCase {
    const char* what;
    const char* content;
    bool commaLocale;
    Loaded expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

class SettingsLoadTest : public SettingsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, ReadsInOrderAndStopsAtAFailure) {
    const LoadCase& c = GetParam();
    platform::setCurrentLocale(withSeparator(c.commaLocale ? "," : "."));
    handWrite(c.content);
    EXPECT_EQ(load(), c.expected) << c.what << ", file:\n" << c.content;
}

const char* const fullFile = "[observatory]\nalt=120\nlong=37.6\nlat=55.75\nname=Москва\n"
                             "observer=Иванов\nmemo=ясно\n[COM]\nN=3\nbaud=19200\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoadTest,
    testing::Values(
        LoadCase{
            "every key", fullFile, false, {120, 37.6, 55.75, "Москва", "Иванов", 3, 19200, ""}},
        LoadCase{"lat 55,75 under a comma locale",
                 "[observatory]\nlat=55,75\n",
                 true,
                 {0, 55, 55.75, "", "Кевзор-4", 1, 9600, ""}},
        LoadCase{"lat 55,75 under a point locale",
                 "[observatory]\nlat=55,75\nname=x\n",
                 false,
                 {0, 55, 0, "", "", 0, 0, "'55,75' is not a valid floating point value"}},
        LoadCase{"lat 55.75 under a comma locale",
                 "[observatory]\nlat=55.75\n",
                 true,
                 {0, 55, 0, "", "", 0, 0, "'55.75' is not a valid floating point value"}},
        LoadCase{"alt empty",
                 "[observatory]\nalt=\n",
                 false,
                 {0, 0, 0, "", "", 0, 0, "'' is not a valid floating point value"}},
        LoadCase{"long not a number",
                 "[observatory]\nalt=7\nlong=east\n",
                 false,
                 {7, 0, 0, "", "", 0, 0, "'east' is not a valid floating point value"}},
        LoadCase{"observer empty",
                 "[observatory]\nobserver=\n",
                 false,
                 {0, 55, 55, "", "", 1, 9600, ""}},
        LoadCase{"N empty", "[COM]\nN=\n", false, defaults},
        LoadCase{"baud empty", "[COM]\nbaud=\n", false, defaults},
        LoadCase{"N with letters", "[COM]\nN=COM3\n", false, defaults},
        LoadCase{"baud with letters", "[COM]\nbaud=9600 baud\n", false, defaults},
        LoadCase{"N 0x0A", "[COM]\nN=0x0A\n", false, with(defaults, 10, 9600)},
        LoadCase{"N $0A", "[COM]\nN=$0A\n", false, with(defaults, 10, 9600)},
        LoadCase{"baud 0x0A", "[COM]\nbaud=0x0A\n", false, with(defaults, 1, 10)},
        LoadCase{"baud $0A", "[COM]\nbaud=$0A\n", false, with(defaults, 1, 10)},
        LoadCase{"N 0x alone", "[COM]\nN=0x\n", false, defaults},
        LoadCase{"N -1, no entry chosen", "[COM]\nN=-1\n", false, with(defaults, -1, 9600)}));

TEST_F(SettingsTest, APlaceNameOf2048CharactersComesBackCutTo2047) {
    const std::string longName(2048, 'x');
    saveObservatory("0", "37.6", "55.5", longName);
    const Loaded loaded = load();
    EXPECT_EQ(loaded.failure, "");
    EXPECT_EQ(loaded.placeName, longName.substr(0, 2047));
}

TEST_F(SettingsTest, TheObservatorySaveWritesSixKeysAsTyped) {
    saveObservatory("0350", "37,6", "55,50", "Москва", "Иванов", "ясно\r\nветер\\север");
    EXPECT_EQ(readBytes(file()), "[observatory]\nalt=350\nlong=37,6\nlat=55,50\nname=Москва\n"
                                 "observer=Иванов\nmemo=ясно\\r\\nветер\\\\север\n");
    EXPECT_EQ(fields_.observIni->fileName(), "observ.inf");
    platform::setCurrentLocale(withSeparator(","));
    EXPECT_EQ(load(), (Loaded{350, 37.6, 55.5, "Москва", "Иванов", 1, 9600, ""}));
}

struct AltitudeCase {
    const char* typed;
    const char* stored; // nullptr: the save fails before writing
};

void PrintTo(const AltitudeCase& c, std::ostream* os) {
    *os << "'" << c.typed << "'";
}

class SettingsAltitudeTest : public SettingsTest,
                             public testing::WithParamInterface<AltitudeCase> {};

TEST_P(SettingsAltitudeTest, IsStoredAsIntegerTextOrNothingIsWritten) {
    const AltitudeCase& c = GetParam();
    const std::string before = "[observatory]\nalt=1\nlong=2\n";
    handWrite(before);
    load();
    const core::ObservIni* loaded = fields_.observIni.get();
    const std::string failure =
        failureOf<platform::ConversionError>([&] { saveObservatory(c.typed); });
    if (c.stored == nullptr) {
        EXPECT_EQ(failure, "'" + std::string(c.typed) + "' is not a valid integer value");
        EXPECT_EQ(readBytes(file()), before) << c.typed;
    } else {
        EXPECT_EQ(failure, "") << c.typed;
        EXPECT_EQ(fields_.observIni->readString("observatory", "alt", "?"), c.stored) << c.typed;
    }
    EXPECT_NE(fields_.observIni.get(), loaded) << "observIni is replaced first, " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Typed, SettingsAltitudeTest,
                         testing::Values(AltitudeCase{"0350", "350"}, AltitudeCase{" 42", "42"},
                                         AltitudeCase{"-10", "-10"}, AltitudeCase{"$10", "16"},
                                         AltitudeCase{"0x10", "16"}, AltitudeCase{"12,5", nullptr},
                                         AltitudeCase{"350 ", nullptr}, AltitudeCase{"", nullptr},
                                         AltitudeCase{"высота", nullptr}));

struct SpeedCase {
    const char* typed;
    const char* stored; // nullptr: only "N" is written
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << "'" << c.typed << "'";
}

class SettingsPortTest : public SettingsTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SettingsPortTest, WritesThePortThenTheSpeed) {
    const SpeedCase& c = GetParam();
    load();
    const std::string failure =
        failureOf<platform::ConversionError>([&] { core::savePort(fields_, 2, c.typed); });
    if (c.stored == nullptr) {
        EXPECT_EQ(failure, "'" + std::string(c.typed) + "' is not a valid integer value");
        EXPECT_EQ(readBytes(file()), "[COM]\nN=2\n") << c.typed;
    } else {
        EXPECT_EQ(failure, "") << c.typed;
        EXPECT_EQ(readBytes(file()), "[COM]\nN=2\nbaud=" + std::string(c.stored) + "\n") << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, SettingsPortTest,
                         testing::Values(SpeedCase{"19200", "19200"}, SpeedCase{"$2580", "9600"},
                                         SpeedCase{"0x2580", "9600"}, SpeedCase{"", nullptr},
                                         SpeedCase{"96 00", nullptr}, SpeedCase{"fast", nullptr},
                                         SpeedCase{"9600.0", nullptr}));

TEST_F(SettingsTest, APortSaveAfterAFailedLoadStillWrites) {
    handWrite("[observatory]\nlat=55,75\n");
    ASSERT_EQ(load().failure, "'55,75' is not a valid floating point value");
    core::savePort(fields_, -1, "4800");
    EXPECT_EQ(readBytes(file()), "[observatory]\nlat=55,75\n[COM]\nN=-1\nbaud=4800\n");
}

TEST_F(SettingsTest, AHandWrittenFileKeepsEveryOtherLine) {
    handWrite("; written by hand\r\n"
              "\r\n"
              "[Observatory]  ; the place\r\n"
              "  ALT =  120\r\n"
              "Long=37,6\r\n"
              "; latitude follows\r\n"
              "LAT = '55,75'\r\n"
              "a line without equals\r\n"
              "\r\n"
              "[Other]\r\n"
              "alt=999\r\n"
              "[com]\r\n"
              "n = 4\r\n");
    load();
    saveObservatory("0350", "37,6", "55,50", "Москва", "Кевзор-4", "ясно");
    core::savePort(fields_, 1, "9600");
    EXPECT_EQ(readBytes(file()), "; written by hand\r\n"
                                 "\r\n"
                                 "[Observatory]  ; the place\r\n"
                                 "  ALT =  350\r\n"
                                 "Long=37,6\r\n"
                                 "; latitude follows\r\n"
                                 "LAT = 55,50\r\n"
                                 "a line without equals\r\n"
                                 "name=Москва\r\n"
                                 "observer=Кевзор-4\r\n"
                                 "memo=ясно\r\n"
                                 "\r\n"
                                 "[Other]\r\n"
                                 "alt=999\r\n"
                                 "[com]\r\n"
                                 "n = 1\r\n"
                                 "baud=9600\r\n");
}

struct NotesCase {
    const char* notes;
    const char* line; // as "memo" holds it
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.notes));
}

class SettingsNotesTest : public SettingsTest, public testing::WithParamInterface<NotesCase> {};

TEST_P(SettingsNotesTest, StayOnTheirLineInTheFormOfTheLastRelease) {
    const NotesCase& c = GetParam();
    saveObservatory("0", "37,6", "55,50", "x", "y", c.notes);
    EXPECT_EQ(readBytes(file()), "[observatory]\nalt=0\nlong=37,6\nlat=55,50\nname=x\nobserver=y\n"
                                 "memo=" +
                                     std::string(c.line) + "\n");
    EXPECT_EQ(core::notesFromLine(fields_.observIni->readString("observatory", "memo", "?")),
              c.notes);
    EXPECT_EQ(fields_.observIni->readString("COM", "N", "absent"), "absent");
    platform::setCurrentLocale(withSeparator(","));
    EXPECT_EQ(load(), (Loaded{0, 37.6, 55.5, "x", "y", 1, 9600, ""}));
    EXPECT_EQ(fields_.notes, c.notes) << "the load reads the notes back";
    EXPECT_EQ(core::storedObservatory().notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, SettingsNotesTest,
    testing::Values(NotesCase{"ясно", "ясно"}, NotesCase{"", ""},
                    NotesCase{"облачно\n[COM]\r\nN=7\rbaud=1", "облачно\\n[COM]\\r\\nN=7\\rbaud=1"},
                    NotesCase{"C:\\new\\data", "C:\\\\new\\\\data"},
                    NotesCase{"\\n is no line break", "\\\\n is no line break"},
                    NotesCase{" padded ", "\" padded \""}));

struct OneLineCase {
    const char* what;
    const char* longitude;
    const char* latitude;
    const char* place;
    const char* observer;
    bool windows1251 = false; // the file as it was, else UTF-8
};

void PrintTo(const OneLineCase& c, std::ostream* os) {
    *os << c.what;
}

class SettingsOneLineTest : public SettingsTest, public testing::WithParamInterface<OneLineCase> {};

// Pasted into a one-line field, a line break would end the value: nothing of the save is
// written, not even "alt", which comes first.
TEST_P(SettingsOneLineTest, ALineBreakStopsTheSaveBeforeItsFirstWrite) {
    const OneLineCase& c = GetParam();
    const std::string before = c.windows1251
                                   ? "[observatory]\r\nalt=1\r\nname=\xF1\xF2\xE0\xF0\xEE\xE5\r\n"
                                   : "[observatory]\r\nalt=1\r\nname=старое\r\n";
    handWrite(before);
    EXPECT_EQ(failureOf<platform::FileError>([&] {
                  saveObservatory("350", c.longitude, c.latitude, c.place, c.observer, "a\nb");
              }),
              "Unable to write to observ.inf")
        << c.what;
    EXPECT_EQ(readBytes(file()), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Pasted, SettingsOneLineTest,
                         testing::Values(OneLineCase{"longitude", "37,6\n", "55", "x", "y"},
                                         OneLineCase{"latitude", "37,6", "55\r\n", "x", "y"},
                                         OneLineCase{"place", "37,6", "55", "Москва\nюг", "y"},
                                         OneLineCase{"observer", "37,6", "55", "x", "Иванов\r"},
                                         // Windows-1251 has no letter "ü".
                                         OneLineCase{"a character the file's encoding lacks",
                                                     "37,6", "55", "Zürich", "y", true}));

// A folder in place of the file makes the service refuse every write.
TEST_F(SettingsTest, ARefusedWriteNamesTheSettingsFile) {
    load();
    fs::create_directories(file());
    EXPECT_EQ(failureOf<platform::FileError>([this] { saveObservatory("350"); }),
              "Unable to write to observ.inf");
    EXPECT_EQ(failureOf<platform::FileError>([this] { core::savePort(fields_, 1, "9600"); }),
              "Unable to write to observ.inf");
    EXPECT_TRUE(fs::is_empty(file()));
}

// The hook refuses the third write of the save, "lat": the rest is skipped, alt and long stay.
TEST_F(SettingsTest, AWriteRefusedMidwayKeepsTheKeysBeforeIt) {
    int writes = 0;
    platform::setBeforeReplaceHook([&] {
        if (++writes == 3) {
            throw platform::FileError("Unable to write to observ.inf");
        }
    });
    EXPECT_EQ(failureOf<platform::FileError>([this] { saveObservatory("350"); }),
              "Unable to write to observ.inf");
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(readBytes(file()), "[observatory]\nalt=350\nlong=37,6\n");
}

TEST(ObservIniTest, ReadsIntegersWithTheirDefault) {
    testsupport::TempDir home;
    const std::string path = (home / "port.inf").string();
    const core::ObservIni ini(path);
    EXPECT_EQ(ini.readInteger("COM", "N", 1), 1) << "no file";
    ini.writeInteger("COM", "N", -2147483647 - 1);
    EXPECT_EQ(ini.readString("COM", "N", ""), "-2147483648");
    EXPECT_EQ(ini.readInteger("COM", "N", 1), -2147483647 - 1);
    ini.writeString("COM", "N", "0X7fffffff");
    EXPECT_EQ(ini.readInteger("COM", "N", 1), 2147483647);
    ini.writeString("COM", "N", "2147483648");
    EXPECT_EQ(ini.readInteger("COM", "N", 1), 1) << "out of range";
}

} // namespace
