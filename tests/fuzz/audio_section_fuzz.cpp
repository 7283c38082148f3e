// SPDX-License-Identifier: MIT
// A settings file of any bytes, its [audio] section read as the spectrum window, the automatic
// count and radiometeor-detect read it. What is read is a device to open, a band with its low
// edge below its high one and a finite threshold; a refusal is shown without a control
// character.
#include "detect/audio_settings.h"
#include "detect/errors.h"
#include "platform/errors.h"
#include "target_support.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFile(
        "observ.inf", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const detect::AudioSettings settings = detect::readAudioSettings(path);
        fuzz::check(!settings.device.empty());
        fuzz::check(std::isfinite(settings.band.lowHz) && std::isfinite(settings.band.highHz));
        fuzz::check(settings.band.lowHz >= 0 && settings.band.highHz > settings.band.lowHz);
        fuzz::check(std::isfinite(settings.thresholdDb));
    } catch (const detect::SettingError& e) {
        fuzz::check(fuzz::showable(e.what()));
    } catch (const platform::FileError& e) {
        fuzz::check(fuzz::showable(e.what()));
    }
    return 0;
}
