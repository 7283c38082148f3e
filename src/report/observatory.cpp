#include "report/observatory.h"

#include "core/settings.h"
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/integer_text.h"
#include "platform/profile_file.h"
#include "platform/shown_text.h"
#include "report/report_errors.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace report {
namespace {

// No stored value holds a line break, since one ends its line: as the default, it marks a key
// that the file does not have.
const std::string absent = "\n";

const char* const whereToEnter = "enter them in radiometeor (Обсерватория → Ввести данные)";

std::string keyName(const std::string& path, const char* key) {
    return platform::shownText(path) + ", \"" + key + "\" of \"observatory\"";
}

// The settings hold the text as typed under the main program's locale, which need not be the
// report's: the locale's own separator, the point and the comma are all taken.
double anySeparator(const std::string& text, const platform::LocaleValues& locale) {
    for (const char* separator : {".", ","}) {
        platform::LocaleValues other = locale;
        other.decimalSeparator = separator;
        try {
            return platform::parseDecimal(text, other);
        } catch (const platform::ConversionError&) {
        }
    }
    return platform::parseDecimal(text, locale);
}

struct Degrees {
    const char* key;
    const char* what;
    double limit;
};

constexpr Degrees longitudeKey{"long", "longitude", 180};
constexpr Degrees latitudeKey{"lat", "latitude", 90};

// Nothing when the key is missing.
std::optional<double> readDegrees(const core::ObservIni& ini, const std::string& path,
                                  const Degrees& degrees, const platform::LocaleValues& locale) {
    const std::string text = ini.readString("observatory", degrees.key, absent);
    if (text == absent) {
        return std::nullopt;
    }
    double value = 0;
    try {
        value = anySeparator(text, locale);
    } catch (const platform::ConversionError& e) {
        throw ReportError(keyName(path, degrees.key) + ": " + e.what());
    }
    if (!std::isfinite(value) || std::fabs(value) > degrees.limit) {
        const std::string limit = platform::integerText(static_cast<int>(degrees.limit));
        throw ReportError(keyName(path, degrees.key) + ": '" + platform::shownText(text) +
                          "' is no " + degrees.what + " from -" + limit + " to " + limit);
    }
    return value;
}

// The main program's own file missing: the report cannot know the station.
[[noreturn]] void noSettingsFile(const std::string& path) {
    throw ReportError("no settings file \"" + platform::shownText(path) +
                      "\": the monthly file needs the observer's name, the place and its "
                      "longitude and latitude; " +
                      whereToEnter + ", or give --settings FILE");
}

} // namespace

void refuseLineBreaks(const Observatory& observatory, const std::string& settingsPath) {
    const std::pair<const char*, const std::string*> texts[] = {
        {"observer", &observatory.observerName}, {"name", &observatory.placeName}};
    for (const auto& [key, text] : texts) {
        if (text->find_first_of("\r\n") != std::string::npos) {
            throw ReportError(keyName(settingsPath, key) + " holds a line break");
        }
    }
}

Observatory readObservatory(const std::string& settingsFile, const platform::LocaleValues& locale) {
    const core::ObservIni ini(settingsFile);
    const bool ownFile = settingsFile.find('/') == std::string::npos;
    const std::string path = platform::profileFilePath(ini.file());
    if (!platform::profileFileExists(ini.file())) {
        if (ownFile) {
            noSettingsFile(path);
        }
        throw ReportError("the settings file \"" + platform::shownText(path) + "\" does not exist");
    }
    const std::optional<double> longitude = readDegrees(ini, path, longitudeKey, locale);
    const std::optional<double> latitude = readDegrees(ini, path, latitudeKey, locale);
    Observatory observatory;
    observatory.placeName = ini.readString("observatory", "name", absent);
    observatory.observerName = ini.readString("observatory", "observer", absent);
    observatory.longitude = longitude.value_or(0);
    observatory.latitude = latitude.value_or(0);

    std::vector<std::string> faults;
    const auto checkText = [&faults](const char* key, const std::string& text,
                                     const char* placeholder) {
        const std::string name = std::string("\"") + key + "\"";
        if (text == absent) {
            faults.push_back(name + " is missing");
        } else if (text.empty()) {
            faults.push_back(name + " is empty");
        } else if (text == placeholder) {
            faults.push_back(name + " is the placeholder \"" + placeholder + "\"");
        }
    };
    checkText("observer", observatory.observerName, "Наблюдатель");
    checkText("name", observatory.placeName, "Название места");
    for (const auto& [value, key] : {std::pair{longitude, "long"}, std::pair{latitude, "lat"}}) {
        if (!value) {
            faults.push_back(std::string("\"") + key + "\" is missing");
        }
    }
    if (!faults.empty()) {
        std::string list;
        for (const std::string& fault : faults) {
            list += (list.empty() ? "" : ", ") + fault;
        }
        throw ReportError(path + ", \"observatory\" is no real station: " + list + "; " +
                          whereToEnter + (ownFile ? ", or give --settings FILE" : ""));
    }
    refuseLineBreaks(observatory, path);
    return observatory;
}

} // namespace report
