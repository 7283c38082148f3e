// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The profile-file service: named text values in the sections of an INI file, read with a
// default and written one at a time. Text is UTF-8 in the calls; the file may be UTF-8, UTF-8
// after a byte-order mark or Windows-1251 (see decodeText), and every write keeps the form it
// found (a new file is UTF-8 without the mark).
//
// Matching: section and key names compare without regard to ASCII case, blanks (space, tab)
// around them ignored, in the file and in the call. A section line starts with "[" and has a
// "]"; what follows the "]" is ignored. A key line has "=" and is neither a section line nor a
// comment (first non-blank ";"). Lines before the first section, lines without "=" and the
// second and later occurrences of a section or of a key in its section are never matched.
// LF, CR LF and a lone CR all end a line.

// A settings file as a program names it: a bare name lives in the program's own folder of the
// user's configuration, $XDG_CONFIG_HOME/<folder>/ (or ~/.config/<folder>/ when that is unset,
// empty or relative); a name with a "/" is a path as it is. Messages name it by name.
struct ProfileFile {
    std::string folder;
    std::string name;
};

// The main program's folder in the user's configuration, and its settings file there, whose
// sections the report and the detector read too.
inline constexpr const char* settingsFolderName = "radiometeor";
inline constexpr const char* settingsFileName = "observ.inf";

// Where the file lives.
std::string profileFilePath(const ProfileFile& profile);

// The largest settings file that is read. The file holds a few keys, a few kilobytes even with
// long notes; anything larger is some other file in its place (a log, a picture, a link to a
// disk image) that would only cost memory and time.
inline constexpr std::size_t maxProfileFileBytes = 1 << 20;

// Whether the settings file is there: false when it is missing (a link to a missing file, a
// folder on the way missing, included). Throws FileError "Cannot read file "<path>". <reason>"
// when it is there but is not read: no regular file ("Is a named pipe, not a file", …; never
// opened for a blocking read), larger than maxProfileFileBytes, or refused by the system (its
// text, such as "Permission denied"). Reads give the defaults for such a file, and writes refuse
// it, as for any file that cannot be read.
bool profileFileExists(const ProfileFile& profile);

// The stored value: the blanks around it dropped, then one outer pair of matching double or
// single quotes; every other byte as it stands (a "\" is no escape). Cut to its first 2047
// characters (a character being a whole UTF-8 sequence). A key present with an empty value
// gives the empty text. The default when the file cannot be read or has no such section or
// key, and when a name could never be stored (see writeProfileString). Creates nothing.
std::string readProfileString(const ProfileFile& profile, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// Replaces the value of the key in place (the text up to the "=" and the blanks after it stay),
// or adds "key=value" after the last non-blank line of the section, or the section with its
// key at the end of the file, creating the folder and the file as needed. Every other line stays
// as it was; new lines take the file's line ending (LF for a new file).
//
// A value is written as it is, byte for byte, except that one with blanks at either end or one
// that starts and ends with the same quote is put in double quotes, so that it reads back as it
// was. A value that holds CR or LF, or is no UTF-8, is refused: it could add keys or sections,
// or change how the file is read.
// Names are not escaped but refused: they come from the program, never from typed text, and an
// escaped name would not match what other programs write. A section name may not hold "]", CR
// or LF; a key may not hold "=", CR or LF, nor start with ";" or "["; neither may be blank.
//
// The file is replaced through FileReplacement (links followed, hard links and read-only
// folders written in place, a file the user may not write refused). Throws FileError "Unable
// to write to <name>" (the name as given) when a name or the value is refused, when the
// new text has a character that the file's encoding lacks, when the file is there but is not
// read (see profileFileExists), and when any step fails; no temporary file is left behind then.
void writeProfileString(const ProfileFile& profile, const std::string& section,
                        const std::string& key, const std::string& value);

// Whether writeProfileString would take each of the values into the file as it is now, so
// that a save of several values can be refused before the first is written.
bool canStoreProfileStrings(const ProfileFile& profile, const std::vector<std::string>& values);

} // namespace platform
