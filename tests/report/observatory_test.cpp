// SPDX-License-Identifier: MIT
#include "report/station/observatory.h"

#include "platform/errors.h"
#include "report/report_errors.h"
#include "support/config_home.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// A real station, with the lines of the keys given in place of its own.
std::string stationWith(std::initializer_list<std::string> lines) {
    // The four keys come out in a fixed order whatever order the lines are given in. A given line
    // whose key is not one of the four is dropped silently, so this helper can change or blank a
    // value but can't add a key or leave one out; without() does the latter.
    std::string text = "[observatory]\n";
    for (const std::string own :
         {"long=37.6175", "lat=55.7558", "name=Москва", "observer=Иванов Пётр"}) {
        // The equals sign stays in the key, so a given line matches on the whole key and not on a
        // longer one that merely begins the same.
        const std::string key = own.substr(0, own.find('=') + 1);
        std::string line = own;
        for (const std::string& given : lines) {
            // When two given lines carry the same key, the later one wins. With "lat=-90" and
            // "long=180" the text becomes long=180, lat=-90, then the name and observer unchanged.
            line = given.starts_with(key) ? given : line;
        }
        text += line + "\n";
    }
    return text;
}

// The message of reading the settings, or "read".
std::string readMessage(const std::string& settings, const platform::LocaleValues& locale = {}) {
    // Only these two exception types become text; anything else escapes and fails the calling
    // test. The "file error: " prefix lets a test tell a refusal by the platform layer from one by
    // the report.
    try {
        report::readObservatory(settings, locale);
    } catch (const report::ReportError& e) {
        return e.what();
    } catch (const platform::FileError& e) {
        return std::string("file error: ") + e.what();
    }
    return "read";
}

// An empty longitude means the text must be refused, which keeps a legitimate 0 distinct from a
// refusal.
struct DegreesCase {
    const char* stored;              // "long" as the settings hold it
    const char* separator;           // the report's locale
    std::optional<double> longitude; // nothing: refused
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// case type; otherwise a failing case is shown as raw bytes.
void PrintTo(const DegreesCase& c, std::ostream* os) {
    *os << "'" << c.stored << "' under '" << c.separator << "'";
}

class ObservatoryDegreesTest : public testing::TestWithParam<DegreesCase> {};

// The main program writes the text as typed under its locale; the report may run under another.
TEST_P(ObservatoryDegreesTest, TakesEitherSeparatorWhateverTheLocale) {
    const DegreesCase& c = GetParam();
    const testsupport::TempDir dir;
    const std::string settings = (dir / "observ.inf").string();
    // Only the longitude differs from the real station, so a refusal can come from no other key.
    testsupport::writeBytes(settings, stationWith({"long=" + std::string(c.stored)}));
    platform::LocaleValues locale;
    locale.decimalSeparator = c.separator;
    if (c.longitude) {
        EXPECT_DOUBLE_EQ(report::readObservatory(settings, locale).longitude, *c.longitude);
    } else {
        // The refusal quotes the text exactly as stored, comma and all, so the message must not
        // show a form with the separator already replaced.
        EXPECT_EQ(readMessage(settings, locale), settings + ", \"long\" of \"observatory\": '" +
                                                     c.stored +
                                                     "' is not a valid floating point value");
    }
}

// A comma and a point are both read under either locale, and the Arabic separator is read where
// the locale names it. Two separators in one number are refused, whether alike (37,5,1) or mixed
// (37,5.1), and so are degrees with minutes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ObservatoryDegreesTest,
    testing::Values(DegreesCase{"37,6175", ".", 37.6175}, DegreesCase{"37,6175", ",", 37.6175},
                    DegreesCase{"37.6175", ".", 37.6175}, DegreesCase{"37.6175", ",", 37.6175},
                    DegreesCase{"-35,9", "٫", -35.9}, DegreesCase{"37٫5", "٫", 37.5},
                    DegreesCase{"37", ",", 37}, DegreesCase{"37,5,1", ".", std::nullopt},
                    DegreesCase{"37,5.1", ",", std::nullopt},
                    DegreesCase{"37°35'", ",", std::nullopt}));

// The fault leaves out the path because the temporary folder is known only when the test runs; the
// test puts it in front.
struct StationCase {
    const char* what;
    std::string settings; // the file's content
    const char* fault;    // after "<path>, "; nullptr: read
};

void PrintTo(const StationCase& c, std::ostream* os) {
    *os << c.what;
}

class ObservatoryStationTest : public testing::TestWithParam<StationCase> {};

// Only a real station goes into the monthly file: what the settings lack is named, key by key.
TEST_P(ObservatoryStationTest, TakesARealStationAndNamesWhatIsNot) {
    const StationCase& c = GetParam();
    const testsupport::TempDir dir;
    const std::string settings = (dir / "observ.inf").string();
    testsupport::writeBytes(settings, c.settings);
    // The null check has to come before the concatenation, since appending a null pointer to a
    // string is undefined behaviour.
    EXPECT_EQ(readMessage(settings), c.fault == nullptr ? "read" : settings + ", " + c.fault)
        << c.what;
}

// The FileTest messages append this constant, while the NoRealStation cases spell the same words
// out inside their literals. A change of wording has to be made in both places.
const char* const enterThem = "; enter them in radiometeor (Обсерватория → Ввести данные)";

// The bounds themselves are valid: -90 and 180 are read, while 90,0001 and -180.5 are refused.
// 1e300 is a well-formed number, so it is refused for its range and not for its format.
INSTANTIATE_TEST_SUITE_P(
    Settings, ObservatoryStationTest,
    testing::Values(
        StationCase{"a real station", stationWith({}), nullptr},
        StationCase{"the poles and the date line", stationWith({"lat=-90", "long=180"}), nullptr},
        StationCase{"a latitude of 1e300", stationWith({"lat=1e300"}),
                    "\"lat\" of \"observatory\": '1e300' is not a latitude from -90 to 90"},
        StationCase{"a latitude beyond the pole", stationWith({"lat=90,0001"}),
                    "\"lat\" of \"observatory\": '90,0001' is not a latitude from -90 to 90"},
        StationCase{"a longitude of -400", stationWith({"long=-400"}),
                    "\"long\" of \"observatory\": '-400' is not a longitude from -180 to 180"},
        StationCase{"a longitude just past the date line", stationWith({"long=-180.5"}),
                    "\"long\" of \"observatory\": '-180.5' is not a longitude from -180 to 180"}));

// Searching from the newline before the key finds it only at the start of a line; the section
// header guarantees such a newline even for the first key. The erase takes the line's own newline
// too, leaving no blank line. The key must be one of the four: for an unknown one, npos + 1 wraps
// to 0 and the section header would be erased.
std::string without(const std::string& key) {
    std::string text = stationWith({});
    const std::size_t at = text.find("\n" + key + "=") + 1;
    return text.erase(at, text.find('\n', at) + 1 - at);
}

// The observatory dialog's own texts, saved untouched, and the main program's defaults for
// what the file lacks («Кевзор-4» at 55°, 55°): none of them is an observer's.
INSTANTIATE_TEST_SUITE_P(
    NoRealStation, ObservatoryStationTest,
    testing::Values(
        StationCase{"the dialog's texts saved untouched",
                    "[observatory]\nalt=0\nlong=55\nlat=55\nname=Название места\n"
                    "observer=Наблюдатель\nmemo=\n",
                    "\"observatory\" is not a real station: \"observer\" is the placeholder "
                    "\"Наблюдатель\", \"name\" is the placeholder \"Название места\"; enter them "
                    "in radiometeor (Обсерватория → Ввести данные)"},
        StationCase{"no observer", without("observer"),
                    "\"observatory\" is not a real station: \"observer\" is missing; enter them in "
                    "radiometeor (Обсерватория → Ввести данные)"},
        StationCase{"an empty place", stationWith({"name="}),
                    "\"observatory\" is not a real station: \"name\" is empty; enter them in "
                    "radiometeor (Обсерватория → Ввести данные)"},
        StationCase{"only the port", "[COM]\nN=1\nbaud=9600\n",
                    "\"observatory\" is not a real station: \"observer\" is missing, \"name\" is "
                    "missing, \"long\" is missing, \"lat\" is missing; enter them in radiometeor "
                    "(Обсерватория → Ввести данные)"}));

// The path lies in a fresh temporary folder where nothing is written, so the message must name the
// full path given.
TEST(ObservatoryFileTest, AFileGivenByPathMustExist) {
    const testsupport::TempDir dir;
    const std::string settings = (dir / "mistyped.inf").string();
    EXPECT_EQ(readMessage(settings), "the settings file \"" + settings + "\" does not exist");
}

// The default: the main program's own settings file.
TEST(ObservatoryFileTest, WithoutTheProgramsOwnFileThereIsNoStation) {
    // The folder is declared before the ConfigHome built on it, so it is destroyed after it.
    const testsupport::TempDir home;
    const testsupport::ConfigHome config(home.path());
    // A bare "observ.inf" is looked up as the program's own settings file, which is why the
    // message shows config.file() and not the name passed in.
    EXPECT_EQ(readMessage("observ.inf"),
              "no settings file \"" + config.file().string() +
                  "\": the monthly file needs the observer's name, the place and its longitude "
                  "and latitude" +
                  enterThem + ", or give --settings FILE");
    // The folder is made only now, because the check above needs the file to be absent.
    std::filesystem::create_directories(config.folder());
    // Only the observer is given, so the message must list the other three keys and leave this one
    // out.
    testsupport::writeBytes(config.file(), "[observatory]\nobserver=Иванов\n");
    // For the default file the advice also offers --settings, which the messages for a file given
    // by path do not.
    EXPECT_EQ(readMessage("observ.inf"),
              config.file().string() +
                  ", \"observatory\" is not a real station: \"name\" is missing, \"long\" is "
                  "missing, \"lat\" is missing" +
                  enterThem + ", or give --settings FILE");
}

class ObservatorySpecialFileTest : public testing::TestWithParam<testsupport::SpecialFile> {};

// The report once waited for ever on a named pipe and ran out of memory on the zero device.
TEST_P(ObservatorySpecialFileTest, IsRefusedWithWhatStandsThereOrTakenForAMissingFile) {
    const testsupport::TempDir dir;
    const std::string settings = (dir / "observ.inf").string();
    testsupport::makeSpecialFile(GetParam(), settings);
    // A null refusal marks a kind that is treated as no file at all; it must then give the same
    // message as a mistyped path.
    const char* refusal = testsupport::refusalOf(GetParam());
    EXPECT_EQ(readMessage(settings),
              refusal != nullptr ? "file error: Cannot read file \"" + settings + "\". " + refusal
                                 : "the settings file \"" + settings + "\" does not exist");
}

// The generator names each test after its kind of file; GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(InPlaceOfTheSettings, ObservatorySpecialFileTest,
                         testing::ValuesIn(testsupport::allSpecialFiles),
                         [](const auto& test) { return testsupport::nameOf(test.param); });

// The key is the one the message must name; the observatory starts with the observer, then the
// place name.
struct BreakCase {
    const char* key;
    report::Observatory observatory;
};

class LineBreakTest : public testing::TestWithParam<BreakCase> {};

// Neither text may start a line of its own in the monthly file ("[Observer]…" twice).
TEST_P(LineBreakTest, IsRefusedNamingTheKey) {
    const BreakCase& c = GetParam();
    try {
        // The structure is filled directly, without a settings file, so the check is tested apart
        // from the reading. If nothing is thrown, the next line records the failure.
        report::refuseLineBreaks(c.observatory, "observ.inf");
        ADD_FAILURE() << c.key << ": taken";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(std::string(e.what()), "observ.inf, \"" + std::string(c.key) +
                                             "\" of \"observatory\" holds a line break");
    }
}

// The breaks cover a line feed inside the text, a lone carriage return at its end and the pair of
// both, with the other text kept on one line so that the key named is unambiguous.
INSTANTIATE_TEST_SUITE_P(Texts, LineBreakTest,
                         testing::Values(BreakCase{"observer", {"Иванов\n[E]x", "Москва", 0, 0}},
                                         BreakCase{"observer", {"Иванов\r", "Москва", 0, 0}},
                                         BreakCase{"name", {"Иванов", "Мос\r\nква", 0, 0}}));

// A tab inside the place name is not a line break and must pass.
TEST(LineBreakTest, OneLineTextsAreTaken) {
    EXPECT_NO_THROW(report::refuseLineBreaks({"Иванов Пётр", "Москва\tЦентр", 0, 0}, "observ.inf"));
}

} // namespace
