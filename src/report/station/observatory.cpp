// SPDX-License-Identifier: MIT
#include "report/station/observatory.h"

#include "core/settings.h"
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace report {
namespace {

std::string keyName(const std::string& path, const char* key) {
    return say({"%1, \"%2\" of \"observatory\"", "%1, ключ «%2» раздела «observatory»"},
               {platform::shownText(path), key});
}

// The settings hold the text as typed under the main program's locale, which need not be the
// report's: the locale's own separator, the point and the comma are all taken.
double anySeparator(const std::string& text, const platform::LocaleValues& locale) {
    for (const char* separator : {".", ","}) {
        // A copy with only the separator changed; the caller's other locale values still apply.
        platform::LocaleValues other = locale;
        other.decimalSeparator = separator;
        try {
            // The first reading that succeeds wins, the point before the comma. For "37,6" a
            // refusal with the point leads on to the comma, which gives 37.6.
            return platform::parseDecimal(text, other);
        } catch (const platform::ConversionError&) {
        }
    }
    // Outside the try, so a text that no separator fits leaves with the ConversionError of the
    // locale's own reading, which readDegrees turns into a ReportError.
    return platform::parseDecimal(text, locale);
}

// What differs between the two angles, so that readDegrees can serve both. The limit is inclusive
// and holds on either side of zero.
struct Degrees {
    const char* key;
    Wording outside; // %1 the key, %2 the text
    double limit;
};

constexpr Degrees longitudeKey{
    "long",
    {"%1: '%2' is not a longitude from -180 to 180", "%1: «%2» — не долгота от -180 до 180"},
    180};
constexpr Degrees latitudeKey{
    "lat", {"%1: '%2' is not a latitude from -90 to 90", "%1: «%2» — не широта от -90 до 90"}, 90};

// Nothing when the key is missing.
std::optional<double> readDegrees(const std::optional<std::string>& text, const std::string& path,
                                  const Degrees& degrees, const platform::LocaleValues& locale) {
    // A missing key is no error here: gapsIn finds it again, and readObservatory names it together
    // with the other gaps.
    if (!text) {
        return std::nullopt;
    }
    double value = 0;
    try {
        value = anySeparator(*text, locale);
    } catch (const platform::ConversionError& e) {
        // The parser knows neither the file nor the key, so both are put in front of its reason.
        throw ReportError(keyName(path, degrees.key) + ": " + e.what());
    }
    // isfinite is needed for a NaN, which compares false with the limit and would pass the second
    // test. For the longitude 180 is taken and 180.5 refused.
    if (!std::isfinite(value) || std::fabs(value) > degrees.limit) {
        throw ReportError(
            say(degrees.outside, {keyName(path, degrees.key), platform::shownText(*text)}));
    }
    return value;
}

// The main program's own file missing: the report cannot know the station.
[[noreturn]] void noSettingsFile(const std::string& path) {
    throw ReportError(say({"no settings file \"%1\": the monthly file needs the observer's name, "
                           "the place and its longitude and latitude; enter them in radiometeor "
                           "(Обсерватория → Ввести данные), or give --settings FILE",
                           "нет файла настроек «%1»: для месячного файла нужны имя наблюдателя, "
                           "название места, его долгота и широта; введите их в radiometeor: "
                           "«Обсерватория» → «Ввести данные» или укажите --settings ФАЙЛ"},
                          {platform::shownText(path)}));
}

// One key of the section with the texts that speak of it. `text` points to a member, so gapsIn can
// go through the section's values in a loop instead of testing each by name.
struct Field {
    const char* key;
    std::optional<std::string> core::ObservatorySection::*text;
    const char* name; // in the observatory dialog
    const char* hint; // its first text, or nullptr
    Wording named;    // in a message: the key, or the dialog's name
};

// The order here is the order in which gaps are returned and listed in messages. Each key must
// stay unique, because gapText finds its entry by the key.
constexpr Field fields[] = {
    {"observer",
     &core::ObservatorySection::observerName,
     core::observerHint,
     core::observerHint,
     {"\"observer\"", "«Наблюдатель»"}},
    {"name",
     &core::ObservatorySection::placeName,
     core::placeNameHint,
     core::placeNameHint,
     {"\"name\"", "«Название места»"}},
    {"long", &core::ObservatorySection::longitude, "Долгота", nullptr, {"\"long\"", "«Долгота»"}},
    {"lat", &core::ObservatorySection::latitude, "Широта", nullptr, {"\"lat\"", "«Широта»"}}};

// The keys that the section does not hold as a real station's.
std::vector<ObservatoryGap> gapsIn(const core::ObservatorySection& section) {
    std::vector<ObservatoryGap> gaps;
    for (const Field& field : fields) {
        const std::optional<std::string>& text = section.*field.text;
        // The order of the tests matters: a missing value must be caught before it is
        // dereferenced, and a null hint before it is compared. A text that passes all three leaves
        // `why` without a value, and no gap is added.
        const auto why = !text           ? ObservatoryGap::Why::missing
                         : text->empty() ? ObservatoryGap::Why::empty
                         : field.hint != nullptr && *text == field.hint
                             ? ObservatoryGap::Why::hint
                             : std::optional<ObservatoryGap::Why>{};
        if (why) {
            gaps.push_back({field.key, field.name, *why});
        }
    }
    return gaps;
}

std::string gapText(const ObservatoryGap& gap) {
    // The result is dereferenced without a test for the end, which holds as long as the gap comes
    // from gapsIn, whose keys are copied from `fields`. The string_view makes the search compare
    // the characters of the keys, not their addresses.
    const Field& field = *std::ranges::find(fields, std::string_view(gap.key), &Field::key);
    const std::string named = say(field.named);
    switch (gap.why) {
    case ObservatoryGap::Why::missing:
        return say({"%1 is missing", "поле %1 не заполнено"}, {named});
    case ObservatoryGap::Why::empty:
        return say({"%1 is empty", "поле %1 пусто"}, {named});
    case ObservatoryGap::Why::hint:
        return say({"%1 is the placeholder \"%2\"", "в поле %1 осталась подсказка «%2»"},
                   {named, field.hint});
    }
    // The three cases above all return, so this is reached only with a value outside the
    // enumeration.
    return {};
}

} // namespace

void refuseLineBreaks(const Observatory& observatory, const std::string& settingsPath) {
    // Pointers, so that the texts are not copied; `observatory` outlives the loop.
    const std::pair<const char*, const std::string*> texts[] = {
        {"observer", &observatory.observerName}, {"name", &observatory.placeName}};
    for (const auto& [key, text] : texts) {
        if (text->find_first_of("\r\n") != std::string::npos) {
            throw ReportError(say({"%1 holds a line break", "%1: перевод строки не допускается"},
                                  {keyName(settingsPath, key)}));
        }
    }
}

Observatory readObservatory(const std::string& settingsFile, const platform::LocaleValues& locale) {
    const core::ObservIni ini(settingsFile);
    // Any slash makes it a given path: "station.ini" counts as the program's own file,
    // "./station.ini" as a given one. This only chooses the wording of the refusals, not how the
    // file is read.
    const bool ownFile = settingsFile.find('/') == std::string::npos;
    const std::string path = platform::profileFilePath(ini.file());
    // Tested before reading, so that a missing file gets a message of its own instead of a list of
    // four missing keys.
    if (!platform::profileFileExists(ini.file())) {
        if (ownFile) {
            noSettingsFile(path);
        }
        throw ReportError(
            say({"the settings file \"%1\" does not exist", "файла настроек «%1» нет"},
                {platform::shownText(path)}));
    }
    const core::ObservatorySection section = core::readObservatorySection(ini);
    // The numbers are read before the gaps are looked for, so a longitude out of range is refused
    // first, even when the observer's name is missing too.
    const std::optional<double> longitude =
        readDegrees(section.longitude, path, longitudeKey, locale);
    const std::optional<double> latitude = readDegrees(section.latitude, path, latitudeKey, locale);
    Observatory observatory;
    // The empty texts and zeros put in for missing keys never reach the caller: a missing key is
    // also a gap, and the check below throws on it. Without that check a station with no
    // coordinates would pass as one at 0, 0.
    observatory.placeName = section.placeName.value_or("");
    observatory.observerName = section.observerName.value_or("");
    observatory.longitude = longitude.value_or(0);
    observatory.latitude = latitude.value_or(0);
    if (const std::vector<ObservatoryGap> gaps = gapsIn(section); !gaps.empty()) {
        std::string list;
        for (const ObservatoryGap& gap : gaps) {
            // The separator goes before each gap but the first, giving "A, B" with nothing left
            // over at the end.
            list += (list.empty() ? "" : ", ") + gapText(gap);
        }
        constexpr Wording ownRefusal{
            "%1, \"observatory\" is not a real station: %2; enter them in radiometeor "
            "(Обсерватория → Ввести данные), or give --settings FILE",
            "%1: в разделе «observatory» нет данных станции: %2; введите их в radiometeor: "
            "«Обсерватория» → «Ввести данные» или укажите --settings ФАЙЛ"};
        constexpr Wording givenRefusal{
            "%1, \"observatory\" is not a real station: %2; enter them in radiometeor "
            "(Обсерватория → Ввести данные)",
            "%1: в разделе «observatory» нет данных станции: %2; введите их в radiometeor: "
            "«Обсерватория» → «Ввести данные»"};
        // Only the refusal for the program's own file suggests --settings; with a given path the
        // option is already in use.
        throw ReportError(say(ownFile ? ownRefusal : givenRefusal, {path, list}));
    }
    // Comes last, so a name that is missing or still the placeholder is reported as a gap first.
    refuseLineBreaks(observatory, path);
    return observatory;
}

std::vector<ObservatoryGap> observatoryGaps(const std::string& settingsFile) {
    const core::ObservIni ini(settingsFile);
    // A missing file is treated as a section with no keys set. Unlike readObservatory, this does
    // not parse the numbers, so a longitude that is not a number is no gap here.
    return gapsIn(platform::profileFileExists(ini.file()) ? core::readObservatorySection(ini)
                                                          : core::ObservatorySection{});
}

} // namespace report
