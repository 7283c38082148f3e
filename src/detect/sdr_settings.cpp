// SPDX-License-Identifier: MIT
#include "detect/sdr_settings.h"

#include "detect/errors.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>

namespace detect {
namespace {

constexpr const char* sdrSection = "sdr";
constexpr const char* rtlTcpPrefix = "rtl_tcp:";

// The share of the rate about the centre that a device's own filters pass flat: the beacon and
// its ±1 kHz must lie within it.
constexpr double usableShare = 0.8;
constexpr double beaconHalfBandHz = 1000;

} // namespace

std::optional<RtlTcpAddress> rtlTcpAddress(const std::string& device) {
    if (!device.starts_with(rtlTcpPrefix)) {
        return std::nullopt;
    }
    const std::string rest = device.substr(std::string(rtlTcpPrefix).size());
    const std::size_t colon = rest.rfind(':');
    RtlTcpAddress address{rest, SdrSettings::defaultRtlTcpPort};
    if (colon != std::string::npos) {
        const std::optional<double> port = platform::plainDecimal(rest.substr(colon + 1));
        if (!port || *port < 1 || *port > 65535 || *port != std::floor(*port)) {
            throw SettingError("[sdr] device wants rtl_tcp:HOST:PORT with a port of 1 to 65535, "
                               "not \"" +
                               platform::shownText(device) + "\"");
        }
        address = {rest.substr(0, colon), static_cast<int>(*port)};
    }
    if (address.host.empty()) {
        throw SettingError(
            "[sdr] device wants rtl_tcp:HOST:PORT, such as rtl_tcp:192.168.1.20:1234, "
            "not \"" +
            platform::shownText(device) + "\"");
    }
    return address;
}

bool radioNamed(const std::string& fileName) {
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    return !platform::readProfileString(file, sdrSection, "device", "").empty();
}

SdrSettings readSdrSettings(const std::string& fileName) {
    SdrSettings settings;
    const platform::ProfileFile file{platform::settingsFolderName, fileName};
    if (!platform::profileFileExists(file)) {
        return settings;
    }
    const auto read = [&](const char* key) {
        return platform::readProfileString(file, sdrSection, key, "");
    };
    // A decimal number ("," or "." before a fraction), above zero unless it may be any.
    const auto number = [&](const char* key, const char* wants,
                            bool anySign = false) -> std::optional<double> {
        const std::string text = read(key);
        if (text.empty()) {
            return std::nullopt;
        }
        std::string point = text;
        std::replace(point.begin(), point.end(), ',', '.');
        const std::optional<double> value = platform::plainDecimal(point);
        if (!value || (!anySign && *value <= 0)) {
            throw SettingError("[sdr] " + std::string(key) + " in " + fileName + " wants " + wants +
                               ", not \"" + platform::shownText(text) + "\"");
        }
        return value;
    };
    settings.device = read("device");
    rtlTcpAddress(settings.device);
    settings.beaconHz =
        number("beacon_hz", "a frequency in Hz, such as 143050000").value_or(settings.beaconHz);
    settings.rate = number("rate", "a sample rate in Hz, such as 2048000").value_or(settings.rate);
    settings.centreHz = number("center_hz", "a frequency in Hz, such as 143030000")
                            .value_or(settings.beaconHz - SdrSettings::defaultOffsetHz);
    settings.ppm = number("ppm", "a correction in parts per million, such as 0 or -1.5", true)
                       .value_or(settings.ppm);
    if (const std::string gain = read("gain"); gain != "auto") {
        settings.gainDb = number("gain", "a gain in dB, such as 30 or 40.2, or auto", true);
    }
    const double reach = settings.rate * usableShare / 2;
    if (std::abs(settings.beaconHz - settings.centreHz) + beaconHalfBandHz > reach) {
        throw SettingError("[sdr] beacon_hz in " + fileName + ": the beacon at " +
                           hzText(settings.beaconHz) + " ± " + hzText(beaconHalfBandHz) +
                           " lies outside what the device receives flat at center_hz " +
                           hzText(settings.centreHz) + " and rate " + hzText(settings.rate) + ", " +
                           hzText(settings.centreHz - reach) + " to " +
                           hzText(settings.centreHz + reach));
    }
    return settings;
}

} // namespace detect
