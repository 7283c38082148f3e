#pragma once

#include <functional>
#include <string>

namespace platform {

// The profile-file service: named text values in the sections of an INI file, read with a
// default and written one at a time. Text is UTF-8.
//
// Matching: section and key names compare without regard to ASCII case, blanks (space, tab)
// around them ignored, in the file and in the call. A section line starts with "[" and has a
// "]"; what follows the "]" is ignored. A key line has "=" and is neither a section line nor a
// comment (first non-blank ";"). Lines before the first section, lines without "=" and the
// second and later occurrences of a section or of a key in its section are never matched.
// LF, CR LF and a lone CR all end a line.

// Where the file of that name lives: a bare name in $XDG_CONFIG_HOME/radiometeor/ (or
// ~/.config/radiometeor/ when that is unset, empty or relative); a name with a "/" as it is.
std::string profileFilePath(const std::string& fileName);

// The stored value: the blanks around it dropped, then one outer pair of matching double or
// single quotes, then the escapes of writeProfileString undone; cut to its first 2047
// characters (a character being a whole UTF-8 sequence). A key present with an empty value
// gives the empty text. The default when the file cannot be read or has no such section or
// key, and when a name could never be stored (see writeProfileString). Creates nothing.
std::string readProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue);

// Replaces the value of the key in place (the text up to the "=" and the blanks after it stay),
// or adds "key=value" after the last non-blank line of the section, or the section with its
// key at the end of the file, creating the folder and the file as needed. Every other line stays
// as it was; new lines take the file's line ending (LF for a new file).
//
// A value is kept on one line so that no text can add keys or sections: "\" is written "\\",
// CR "\r" and LF "\n"; a value with blanks at either end or one that starts and ends with the
// same quote is put in double quotes so that it reads back as it was. A "\" before any other
// character reads as itself, so a hand-written "C:\data" still reads as written.
// Names are not escaped but refused: they come from the program, never from typed text, and an
// escaped name would not match what other programs write. A section name may not hold "]", CR
// or LF; a key may not hold "=", CR or LF, nor start with ";" or "["; neither may be blank.
//
// The file is never left half-written: the new content goes to a temporary file beside it,
// which is flushed to disk and renamed over the old one. Throws FileError "Unable to write to
// <fileName>" (the name as given) when a name is refused or any step fails; no temporary file is
// left behind then.
void writeProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value);

// For tests: called when the temporary file is complete and flushed, just before the rename,
// so a test can stand for a crash at that moment. An exception from it leaves writeProfileString
// as it is, once the temporary file is removed. An empty function removes the hook.
void setBeforeReplaceHook(std::function<void()> hook);

} // namespace platform
