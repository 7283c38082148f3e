// SPDX-License-Identifier: MIT
#include "detect/audio_settings.h"

#include "detect/errors.h"
#include "platform/plain_number.h"
#include "platform/profile_file.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

constexpr const char* audioSection = "audio";

// A whole number from lowest to highest, the default when empty. Throws SettingError naming
// `what`.
int wholeNumber(const std::string& text, int byDefault, int lowest, int highest,
                const std::string& what, const std::string& wanted) {
    if (text.empty()) {
        return byDefault;
    }
    const std::optional<double> value = platform::plainDecimal(text);
    if (!value || *value != std::floor(*value) || *value < lowest || *value > highest ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        throw SettingError(what + " wants " + wanted + " from " + std::to_string(lowest) + " to " +
                           std::to_string(highest) + ", not \"" + platform::shownText(text) + "\"");
    }
    return static_cast<int>(*value);
}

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
    settings.keepRate = wholeNumber(read("keep_rate"), settings.keepRate,
                                    AudioSettings::lowestKeepRate, AudioSettings::highestKeepRate,
                                    "[audio] keep_rate in " + fileName, "a rate in Hz");
    settings.keepDays =
        wholeNumber(read("keep_days"), settings.keepDays, 0, AudioSettings::mostKeepDays,
                    "[audio] keep_days in " + fileName, "a number of days");
    return settings;
}

void saveDetectorSettings(const Band& band, double thresholdDb, const std::string& fileName) {
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    platform::writeProfileString(file, audioSection, "band", bandText(band));
    platform::writeProfileString(file, audioSection, "threshold_db",
                                 platform::shortestText(thresholdDb));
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
