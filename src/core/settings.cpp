#include "core/settings.h"

#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/integer_text.h"
#include "platform/profile_file.h"

namespace core {

ObservIni::ObservIni(std::string fileName) : fileName_(std::move(fileName)) {}

std::string ObservIni::readString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
    return platform::readProfileString(fileName_, section, key, defaultValue);
}

// Integer text already takes "0x"/"0X" as the "$" mark, so the text goes to it unchanged.
std::int32_t ObservIni::readInteger(const std::string& section, const std::string& key,
                                    std::int32_t defaultValue) const {
    try {
        return platform::parseInteger(readString(section, key, ""));
    } catch (const platform::ConversionError&) {
        return defaultValue;
    }
}

void ObservIni::writeString(const std::string& section, const std::string& key,
                            const std::string& value) const {
    platform::writeProfileString(fileName_, section, key, value);
}

void ObservIni::writeInteger(const std::string& section, const std::string& key,
                             std::int32_t value) const {
    writeString(section, key, platform::integerText(value));
}

void loadSettings(SettingsFields& fields) {
    fields.observIni = std::make_unique<ObservIni>(settingsFileName);
    const ObservIni& ini = *fields.observIni;
    fields.altitude = platform::parseDecimal(ini.readString("observatory", "alt", "0"));
    fields.longitude = platform::parseDecimal(ini.readString("observatory", "long", "55"));
    fields.latitude = platform::parseDecimal(ini.readString("observatory", "lat", "55"));
    fields.placeName = ini.readString("observatory", "name", "");
    fields.observerName = ini.readString("observatory", "observer", "Кевзор-4");
    fields.comIndex = ini.readInteger("COM", "N", 1);
    fields.baudRate = ini.readInteger("COM", "baud", 9600);
}

void saveObservatory(SettingsFields& fields, const std::string& altitudeText,
                     const std::string& longitudeText, const std::string& latitudeText,
                     const std::string& placeName, const std::string& observerName,
                     const std::string& notes) {
    fields.observIni = std::make_unique<ObservIni>(settingsFileName);
    const ObservIni& ini = *fields.observIni;
    ini.writeInteger("observatory", "alt", platform::parseInteger(altitudeText));
    ini.writeString("observatory", "long", longitudeText);
    ini.writeString("observatory", "lat", latitudeText);
    ini.writeString("observatory", "name", placeName);
    ini.writeString("observatory", "observer", observerName);
    ini.writeString("observatory", "memo", notes);
}

void savePort(const SettingsFields& fields, std::int32_t portPosition,
              const std::string& speedText) {
    fields.observIni->writeInteger("COM", "N", portPosition);
    fields.observIni->writeInteger("COM", "baud", platform::parseInteger(speedText));
}

} // namespace core
