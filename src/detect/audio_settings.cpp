// SPDX-License-Identifier: MIT
#include "detect/audio_settings.h"

#include "detect/errors.h"
#include "platform/plain_number.h"
#include "platform/profile_file.h"
#include "platform/shown_text.h"

#include <algorithm>

namespace detect {
namespace {

constexpr const char* audioSection = "audio";

} // namespace

double parseThresholdDb(const std::string& text, const std::string& what) {
    std::string point = text;
    std::replace(point.begin(), point.end(), ',', '.');
    const std::optional<double> value = platform::plainDecimal(point);
    if (!value) {
        throw SettingError(what + " wants a number of dB, such as 4 or 6.5, not \"" +
                           platform::shownText(text) + "\"");
    }
    return *value;
}

AudioSettings readAudioSettings(const std::string& fileName) {
    AudioSettings settings;
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    if (!platform::profileFileExists(file)) {
        return settings;
    }
    const auto read = [&](const char* key) {
        return platform::readProfileString(file, audioSection, key, "");
    };
    if (const std::string device = read("device"); !device.empty()) {
        settings.device = device;
    }
    if (const std::string band = read("band"); !band.empty()) {
        try {
            settings.band = parseBand(band);
        } catch (const BandError& e) {
            throw SettingError("[audio] band in " + fileName + ": " + e.what());
        }
    }
    if (const std::string threshold = read("threshold_db"); !threshold.empty()) {
        settings.thresholdDb = parseThresholdDb(threshold, "[audio] threshold_db in " + fileName);
    }
    return settings;
}

bool storedAutoCount(const std::string& fileName) {
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    return platform::readProfileString(file, audioSection, "auto_count", "0") == "1";
}

void saveAutoCount(bool on, const std::string& fileName) {
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    platform::writeProfileString(file, audioSection, "auto_count", on ? "1" : "0");
}

} // namespace detect
