#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// The settings-file object: it holds only the file name; every read and write goes to the
// file through the profile-file service, so there is nothing to flush or close.
class ObservIni {
public:
    explicit ObservIni(std::string fileName);

    const std::string& fileName() const { return fileName_; }

    // The stored value cut to 2047 characters, or the default when the file, the section or
    // the key is absent. A key present with an empty value gives the empty text.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The stored text as integer text ("0x"/"0X" read as "$"); the default when it is not.
    std::int32_t readInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    // Throws platform::FileError "Unable to write to <file name>" when the write fails.
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) const;
    void writeInteger(const std::string& section, const std::string& key, std::int32_t value) const;

private:
    std::string fileName_;
};

inline constexpr const char* settingsFileName = "observ.inf";

// The settings fields of the main window, in the order it holds them.
struct SettingsFields {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    std::string observerName;
    std::string placeName;
    std::unique_ptr<ObservIni> observIni;
    std::int32_t comIndex = 0;
    std::int32_t baudRate = 0;
};

// Creates observIni on "observ.inf" and reads the fields; a value that is not a number stops
// the load where it happened (the exception leaves, the fields read so far stay).
void loadSettings(SettingsFields& fields);

// Throws platform::FileError "Cannot read file "<path>". <reason>" when the settings file is
// there but is not read (no regular file, too large, refused by the system); the load has then
// given the defaults.
void checkSettingsFile(const SettingsFields& fields);

// Re-creates observIni and writes the six keys of "observatory" ("alt" as integer text, the
// notes with their line breaks and backslashes escaped, every other text as it is). Throws
// platform::FileError "Unable to write to observ.inf" before the first write when a text cannot
// be stored: a line break in any but the notes, a character that the file's encoding lacks.
void saveObservatory(SettingsFields& fields, const std::string& altitudeText,
                     const std::string& longitudeText, const std::string& latitudeText,
                     const std::string& placeName, const std::string& observerName,
                     const std::string& notes);

// Writes "COM"/"N" and "COM"/"baud" through the current observIni.
void savePort(const SettingsFields& fields, std::int32_t portPosition,
              const std::string& speedText);

} // namespace core
