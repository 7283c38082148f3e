// SPDX-License-Identifier: MIT
#pragma once

#include "platform/profile_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The settings-file object: it holds only the file name; every read and write goes to the
// file through the profile-file service, so there is nothing to flush or close.
class ObservIni {
public:
    explicit ObservIni(std::string fileName);

    const std::string& fileName() const { return file_.name; }
    // The file as the profile-file service takes it: a bare name in settingsFolderName.
    const platform::ProfileFile& file() const { return file_; }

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
    platform::ProfileFile file_;
};

// The observatory dialog's first texts of its place and observer fields, which are also their
// grey hints when empty: stored by a save of the untouched dialog, they name no real station.
inline constexpr const char* placeNameHint = "Название места";
inline constexpr const char* observerHint = "Наблюдатель";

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
    // The notes as "memo" holds them, its escapes taken back.
    std::string notes;
    // The five observatory values above are the stored ones or the observer's own: the load got
    // past them, or a save of the observatory dialog set them.
    bool observatoryRead = false;
};

// The section "observatory" as the file holds it, each key's text, or nothing when the file or
// the key is absent: its one reader, for the program's load, the observatory dialog and the
// report, which each give the numbers their own reading.
struct ObservatorySection {
    std::optional<std::string> altitude;     // "alt"
    std::optional<std::string> longitude;    // "long"
    std::optional<std::string> latitude;     // "lat"
    std::optional<std::string> placeName;    // "name"
    std::optional<std::string> observerName; // "observer"
    std::optional<std::string> memo;         // "memo", the notes with their escapes
};
ObservatorySection readObservatorySection(const ObservIni& ini);

// The texts of the section "observatory", the notes without escapes: as the file holds them
// (storedObservatory, each with the load's default), or as typed for a save.
struct ObservatoryTexts {
    std::string altitude;
    std::string longitude;
    std::string latitude;
    std::string placeName;
    std::string observerName;
    std::string notes;
};
ObservatoryTexts storedObservatory();

// The notes from the one line of "memo": "\\", "\r" and "\n" are the escapes, a backslash
// before anything else stands for itself.
std::string notesFromLine(std::string_view line);

// Creates observIni on "observ.inf" and reads the fields, the notes last; a value that is not a
// number stops the load where it happened (the exception leaves, the fields read so far stay).
void loadSettings(SettingsFields& fields);

// Throws platform::FileError "Cannot read file "<path>". <reason>" when the settings file is
// there but is not read (no regular file, too large, refused by the system); the load has then
// given the defaults.
void checkSettingsFile(const SettingsFields& fields);

// Re-creates observIni and writes the six keys of "observatory" from the texts as typed ("alt"
// as integer text, the notes with their line breaks and backslashes escaped, every other text as
// it is). Throws platform::FileError "Unable to write to observ.inf" before the first write when
// a text cannot be stored: a line break in any but the notes, a character that the file's
// encoding lacks.
void saveObservatory(SettingsFields& fields, const ObservatoryTexts& typed);

// The observer's choices kept beside the observatory, each read when the program starts: the
// name of the key that holds the signal ("input"/"key", "Space" when absent) and the night view
// ("view"/"night", 1 for the night view, anything else for the day's).
std::string storedSignalKey();
bool storedNightView();
// Writes "view"/"night" as 1 or 0.
void saveNightView(bool night);

// Writes "COM"/"N" and "COM"/"baud" through the current observIni.
void savePort(const SettingsFields& fields, std::int32_t portPosition,
              const std::string& speedText);

} // namespace core
