#include "report/observatory.h"

#include "core/settings.h"
#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "report/report_errors.h"

namespace report {
namespace {

double readDegrees(const core::ObservIni& ini, const char* key,
                   const platform::LocaleValues& locale) {
    try {
        return platform::parseDecimal(ini.readString("observatory", key, "55"), locale);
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
