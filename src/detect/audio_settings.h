#pragma once

#include "detect/band.h"
#include "detect/detector_settings.h"

#include <string>

namespace detect {

// The [audio] section of the settings file: the sound device to listen to (an ALSA name,
// "default" reaching PipeWire or PulseAudio through their ALSA plugins), the band and the
// threshold of the detector.
struct AudioSettings {
    std::string device = "default";
    Band band;
    double thresholdDb = DetectorSettings{}.thresholdDb;
};

// The folder of the main program's settings, which hold [audio] beside its own sections.
inline constexpr const char* settingsFolderName = "radiometeor";

// Reads [audio] through the profile service, each key missing or empty taking its default, and
// all of them when the file is missing. Throws platform::FileError "Cannot read file "<path>".
// <reason>" when the file is there but is not read (see platform::profileFileExists), and
// SettingError naming the key when a value is not of its form.
AudioSettings readAudioSettings(const std::string& fileName = "observ.inf");

// A threshold in dB: "4", "4.5" or "4,5". Throws SettingError naming `what`.
double parseThresholdDb(const std::string& text, const std::string& what);

} // namespace detect
