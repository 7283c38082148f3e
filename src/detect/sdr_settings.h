// SPDX-License-Identifier: MIT
#pragma once

#include "detect/hertz_text.h"
#include "platform/profile_file.h"

#include <optional>
#include <string>

namespace detect {

// The [sdr] section of the settings file: a radio of the station's own in place of a receiver's
// sound. `device` names it: "rtl_tcp:HOST:PORT" (or "rtl_tcp:HOST", port 1234) for a dongle
// served over the network, anything else the arguments of a SoapySDR device ("driver=rtlsdr",
// "driver=airspy,serial=…"); empty, the sound card is listened to as before.
struct SdrSettings {
    inline static constexpr double defaultBeaconHz = 143050000; // the GRAVES radar
    inline static constexpr double defaultRate = 2048000;
    inline static constexpr int defaultRtlTcpPort = 1234;
    // How far below the beacon the radio is tuned unless told: clear of a dongle's spike at its
    // centre and of the filters' edges, as for a recording.
    inline static constexpr double defaultOffsetHz = 20000;

    std::string device;
    double beaconHz = defaultBeaconHz;
    // The tuned frequency; by default defaultOffsetHz below the beacon.
    double centreHz = defaultBeaconHz - defaultOffsetHz;
    double rate = defaultRate;
    std::optional<double> gainDb; // none: the device's automatic gain
    double ppm = 0;

    bool wanted() const { return !device.empty(); }
};

// Where an rtl_tcp server is; none when the device is not one.
struct RtlTcpAddress {
    std::string host;
    int port = SdrSettings::defaultRtlTcpPort;
};
std::optional<RtlTcpAddress> rtlTcpAddress(const std::string& device);

// Whether `[sdr] device=` names a radio: that key alone, so that a fault in the section's other
// keys is the radio's.
bool radioNamed(const std::string& fileName = platform::settingsFileName);

// Reads [sdr] as readAudioSettings reads [audio]: missing or empty keys take their defaults.
// Throws SettingError naming the key and the value when a value is not of its form, and when
// the beacon lies outside what the rate receives around the centre (with the numbers).
SdrSettings readSdrSettings(const std::string& fileName = platform::settingsFileName);

} // namespace detect
