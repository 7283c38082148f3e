// SPDX-License-Identifier: MIT
#include "core/settings.h"

#include "platform/decimal_text.h"
#include "platform/errors.h"
#include "platform/integer_text.h"
#include "platform/profile_file.h"

#include <string_view>

namespace core {
namespace {

// The notes on the one line of "memo", in the form the program has always given them: a
// backslash as "\\", CR as "\r", LF as "\n" (a backslash before any other letter never comes
// from here, so a reader takes it as itself).
std::string notesLine(std::string_view notes) {
    std::string line;
    for (const char c : notes) {
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    return line;
}

constexpr const char* defaultObserver = "Кевзор-4";

constexpr const char* observatorySection = "observatory";

// No stored value holds a line break, since one ends its line: as the default, it marks a key
// that the file does not have.
constexpr const char* absent = "\n";

// The section's texts with the load's defaults for what the file lacks.
ObservatoryTexts withDefaults(const ObservatorySection& section) {
    return {section.altitude.value_or("0"),
            section.longitude.value_or("55"),
            section.latitude.value_or("55"),
            section.placeName.value_or(""),
            section.observerName.value_or(defaultObserver),
            notesFromLine(section.memo.value_or(""))};
}

} // namespace

std::string notesFromLine(std::string_view line) {
    std::string notes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
            notes += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
            ++i;
        } else {
            notes += line[i];
        }
    }
    return notes;
}

ObservIni::ObservIni(std::string fileName)
    : file_{platform::settingsFolderName, std::move(fileName)} {}

std::string ObservIni::readString(const std::string& section, const std::string& key,
                                  const std::string& defaultValue) const {
    return platform::readProfileString(file_, section, key, defaultValue);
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
    platform::writeProfileString(file_, section, key, value);
}

void ObservIni::writeInteger(const std::string& section, const std::string& key,
                             std::int32_t value) const {
    writeString(section, key, platform::integerText(value));
}

void loadSettings(SettingsFields& fields) {
    fields.observIni = std::make_unique<ObservIni>(platform::settingsFileName);
    fields.observatoryRead = false;
    const ObservIni& ini = *fields.observIni;
    const ObservatoryTexts stored = withDefaults(readObservatorySection(ini));
    fields.altitude = platform::parseDecimal(stored.altitude);
    fields.longitude = platform::parseDecimal(stored.longitude);
    fields.latitude = platform::parseDecimal(stored.latitude);
    fields.placeName = stored.placeName;
    fields.observerName = stored.observerName;
    fields.observatoryRead = true;
    fields.comIndex = ini.readInteger("COM", "N", 1);
    fields.baudRate = ini.readInteger("COM", "baud", 9600);
    fields.notes = stored.notes;
}

ObservatorySection readObservatorySection(const ObservIni& ini) {
    const auto text = [&ini](const char* key) -> std::optional<std::string> {
        std::string value = ini.readString(observatorySection, key, absent);
        if (value == absent) {
            return std::nullopt;
        }
        return value;
    };
    return {text("alt"), text("long"), text("lat"), text("name"), text("observer"), text("memo")};
}

ObservatoryTexts storedObservatory() {
    return withDefaults(readObservatorySection(ObservIni(platform::settingsFileName)));
}

void checkSettingsFile(const SettingsFields& fields) {
    platform::profileFileExists(fields.observIni->file());
}

void saveObservatory(SettingsFields& fields, const ObservatoryTexts& typed) {
    fields.observIni = std::make_unique<ObservIni>(platform::settingsFileName);
    const ObservIni& ini = *fields.observIni;
    const std::int32_t altitude = platform::parseInteger(typed.altitude);
    const std::string memo = notesLine(typed.notes);
    // A line break pasted into a one-line field, or a character that the file's encoding
    // lacks, stops the save before its first write rather than halfway.
    if (!platform::canStoreProfileStrings(
            ini.file(),
            {typed.longitude, typed.latitude, typed.placeName, typed.observerName, memo})) {
        throw platform::FileError("Unable to write to " + ini.fileName());
    }
    ini.writeInteger(observatorySection, "alt", altitude);
    ini.writeString(observatorySection, "long", typed.longitude);
    ini.writeString(observatorySection, "lat", typed.latitude);
    ini.writeString(observatorySection, "name", typed.placeName);
    ini.writeString(observatorySection, "observer", typed.observerName);
    ini.writeString(observatorySection, "memo", memo);
}

std::string storedSignalKey() {
    return ObservIni(platform::settingsFileName).readString("input", "key", "Space");
}

bool storedNightView() {
    return ObservIni(platform::settingsFileName).readString("view", "night", "0") == "1";
}

void saveNightView(bool night) {
    ObservIni(platform::settingsFileName).writeInteger("view", "night", night ? 1 : 0);
}

void savePort(const SettingsFields& fields, std::int32_t portPosition,
              const std::string& speedText) {
    fields.observIni->writeInteger("COM", "N", portPosition);
    fields.observIni->writeInteger("COM", "baud", platform::parseInteger(speedText));
}

} // namespace core
