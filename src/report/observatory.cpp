#include "report/observatory.h"

#include "core/settings.h"
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "report/report_errors.h"

namespace report {
namespace {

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

double readDegrees(const core::ObservIni& ini, const char* key,
                   const platform::LocaleValues& locale) {
    try {
        return anySeparator(ini.readString("observatory", key, "55"), locale);
    } catch (const platform::ConversionError& e) {
        throw ReportError(platform::profileFilePath(ini.fileName()) + ", \"" + key +
                          "\" of \"observatory\": " + e.what());
    }
}

} // namespace

Observatory readObservatory(const std::string& settingsFile, const platform::LocaleValues& locale) {
    const core::ObservIni ini(settingsFile);
    Observatory observatory;
    observatory.longitude = readDegrees(ini, "long", locale);
    observatory.latitude = readDegrees(ini, "lat", locale);
    observatory.placeName = ini.readString("observatory", "name", "");
    observatory.observerName = ini.readString("observatory", "observer", "Кевзор-4");
    return observatory;
}

} // namespace report
