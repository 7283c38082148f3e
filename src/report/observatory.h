#pragma once

#include "platform/locale_values.h"
#include "report/station.h"

#include <string>

namespace report {

// The observer's name, the place name, the longitude and the latitude from the section
// "observatory" of the settings file, with the program's own defaults for what is absent; the
// numbers read as decimal text with the point, the comma or the locale's own separator. Throws
// ReportError naming the file and the key when a number is not decimal text.
Observatory readObservatory(const std::string& settingsFile, const platform::LocaleValues& locale);

} // namespace report
