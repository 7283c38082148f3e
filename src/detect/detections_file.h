// SPDX-License-Identifier: MIT
#pragma once

#include "detect/detection.h"
#include "platform/locale_values.h"
#include "platform/time_zone.h"

#include <cstdint>
#include <string>

namespace detect {

// Writes echoes and gaps as rows of the file of the local date on which each begins, one whole
// line per append through the platform (CR LF, created with its header when missing). A row:
// the start in UT (ISO 8601 with milliseconds and "Z"), the local clock text, the duration in
// seconds, the peak frequency in Hz, the SNR in dB, and an echo of the beacon's IQ its Doppler
// shift in Hz and drift in Hz a second (both empty for audio's echoes); a gap has "gap" for its
// frequency and nothing after. Numbers take "." whatever the locale: the file is read by
// programs.
class DetectionsFile {
public:
    // folder: where the files go ("" for the current folder, as the logs); zone: the local time
    // of the names and the clock texts.
    DetectionsFile(std::string folder, const platform::LocalZone& zone,
                   const platform::LocaleValues& locale);

    // The stream's first sample was at originMs (milliseconds since 1970-01-01 UT). Each gives
    // the file's path it wrote to. Throws FileError as the platform's append does.
    std::string write(std::int64_t originMs, const Detection& detection) const;
    std::string write(std::int64_t originMs, const Gap& gap) const;

private:
    std::string append(std::int64_t startMs, const std::string& rest) const;

    std::string folder_;
    const platform::LocalZone& zone_;
    platform::LocaleValues locale_;
};

// "2026-10-10T21:03:04.123Z".
std::string utcText(std::int64_t ms);

} // namespace detect
