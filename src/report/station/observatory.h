// SPDX-License-Identifier: MIT
#pragma once

#include "platform/locale_values.h"
#include "report/station/station.h"

#include <string>
#include <vector>

namespace report {

// The observer's name, the place name, the longitude and the latitude from the section
// "observatory" of the settings file: a bare name is the main program's own file (the default),
// a path one given with --settings. The numbers are read as decimal text with the point, the
// comma or the locale's own separator.
//
// The monthly file is only written for a real station, so the main program's defaults are never
// taken for an observer's data. Throws ReportError when a file given by path does not exist; when
// the program's own file does not exist, saying what the monthly file needs and where to enter
// it; when a number is not decimal text, or is no latitude from -90 to 90 or longitude from -180 to
// 180, naming the file and the key; when a text holds a line break (see refuseLineBreaks); and when
// a key is missing, empty or still holds the placeholder of the observatory dialog («Название
// места», «Наблюдатель»), naming every such key. Throws platform::FileError when the file is
// there but is not read (see profileFileExists).
Observatory readObservatory(const std::string& settingsFile, const platform::LocaleValues& locale);

// A key of "observatory" that the monthly file needs and the settings do not hold as a real
// station's.
struct ObservatoryGap {
    enum class Why { missing, empty, hint };
    const char* key; // "observer", "name", "long", "lat"
    const char* field; // the observatory dialog's name of it: «Наблюдатель», «Широта»
    Why why;
};

// Every such key, in the order observer, name, long, lat; all four when the file does not exist.
// Reads the file through the profile-file service; throws platform::FileError when it is there
// but is not read (see profileFileExists).
std::vector<ObservatoryGap> observatoryGaps(const std::string& settingsFile);

// Throws ReportError naming the file and the key when the observer's or the place name holds a
// CR or an LF, which would start a line of its own in the monthly file.
void refuseLineBreaks(const Observatory& observatory, const std::string& settingsPath);

} // namespace report
