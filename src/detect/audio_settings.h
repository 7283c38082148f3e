// SPDX-License-Identifier: MIT
#pragma once

#include "detect/band.h"
#include "detect/detector_settings.h"
#include "platform/profile_file.h"

#include <string>

namespace detect {

// The [audio] section of the settings file: the sound device to listen to (an ALSA name,
// "default" reaching PipeWire or PulseAudio through their ALSA plugins), the band and the
// threshold of the detector, and how the sound is kept while listening: at what rate (the
// capture's when that is lower) and for how many days (0: not kept).
struct AudioSettings {
    static constexpr int defaultKeepRate = 11025;
    static constexpr int defaultKeepDays = 14;
    // The rates a kept file may have, those a recording may have (see Recording).
    static constexpr int lowestKeepRate = 8000;
    static constexpr int highestKeepRate = 384000;
    static constexpr int mostKeepDays = 36600;

    std::string device = "default";
    Band band;
    double thresholdDb = DetectorSettings{}.thresholdDb;
    int keepRate = defaultKeepRate;
    int keepDays = defaultKeepDays;
};

// Reads [audio] through the profile service, each key missing or empty taking its default, and
// all of them when the file is missing. Throws platform::FileError "Cannot read file "<path>".
// <reason>" when the file is there but is not read (see platform::profileFileExists), and
// SettingError naming the key when a value is not of its form.
AudioSettings readAudioSettings(const std::string& fileName = platform::settingsFileName);

// Whether the main program writes the detector's echoes while listening ("auto_count", 1 for on,
// anything else or missing for off), and its save as 1 or 0.
bool storedAutoCount(const std::string& fileName = platform::settingsFileName);
void saveAutoCount(bool on, const std::string& fileName = platform::settingsFileName);

// Writes the band and the threshold into [audio], as radiometeor-detect --calibrate --save
// does; the other keys stay. Throws platform::FileError as the profile's writes do.
void saveDetectorSettings(const Band& band, double thresholdDb,
                          const std::string& fileName = platform::settingsFileName);

// A threshold in dB: "4", "4.5" or "4,5". Throws SettingError naming `what`.
double parseThresholdDb(const std::string& text, const std::string& what);

} // namespace detect
