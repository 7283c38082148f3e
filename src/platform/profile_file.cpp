// SPDX-License-Identifier: MIT
#include "platform/profile_file.h"

#include "platform/atomic_file.h"
#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/regular_file.h"
#include "platform/shown_text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::size_t maxValueCharacters = 2047;

[[noreturn]] void unableToWrite(const std::string& fileName) {
    throw FileError("Unable to write to " + fileName);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool storableSection(std::string_view name) {
    return !name.empty() && name.find_first_of("]\r\n") == std::string_view::npos;
}

bool storableKey(std::string_view name) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string_view::npos &&
           name.front() != ';' && name.front() != '[';
}

bool inQuotes(std::string_view text) {
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
           text.back() == text.front();
}

// A line of the content by its offsets, so that a file of millions of lines is read without a
// copy of each. LF, CR LF and a lone CR end a line; the last line may have no ending.
struct LineSpan {
    std::size_t begin = 0;   // the first character of the text
    std::size_t textEnd = 0; // one past the text
    std::size_t end = 0;     // one past the ending; textEnd on a last line without one
};

LineSpan lineAt(std::string_view content, std::size_t begin) {
    const std::size_t textEnd = std::min(content.find_first_of("\r\n", begin), content.size());
    std::size_t end = textEnd;
    if (end < content.size()) {
        end += content.substr(end, 2) == "\r\n" ? std::size_t{2} : std::size_t{1};
    }
    return {begin, textEnd, end};
}

std::string_view textOf(std::string_view content, const LineSpan& line) {
    return content.substr(line.begin, line.textEnd - line.begin);
}

std::optional<std::string_view> sectionOf(std::string_view line) {
    const std::string_view text = trimmed(line);
    const std::size_t close = text.find(']');
    if (!text.starts_with('[') || close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(text.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::size_t valueStart; // after the "=" and the blanks that follow it
};

std::optional<KeyLine> keyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line).starts_with(';') || sectionOf(line)) {
        return std::nullopt;
    }
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && isBlank(line[valueStart])) {
        ++valueStart;
    }
    return KeyLine{trimmed(line.substr(0, equals)), valueStart};
}

// The key in the first occurrence of its section, or where a new key of that section goes.
struct Place {
    bool sectionFound = false;
    std::optional<LineSpan> keyLine;
    std::size_t valueStart = 0; // in the content
    LineSpan lastContentLine;   // the last non-blank line of the section
};

Place findKey(std::string_view content, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t at = 0; at < content.size();) {
        const LineSpan line = lineAt(content, at);
        at = line.end;
        const std::string_view text = textOf(content, line);
        const std::optional<std::string_view> name = sectionOf(text);
        if (!place.sectionFound) {
            if (name && sameName(*name, section)) {
                place.sectionFound = true;
                place.lastContentLine = line;
            }
            continue;
        }
        if (name) {
            break;
        }
        if (const std::optional<KeyLine> found = keyOf(text); found && sameName(found->key, key)) {
            place.keyLine = line;
            place.valueStart = line.begin + found->valueStart;
            break;
        }
        if (!trimmed(text).empty()) {
            place.lastContentLine = line;
        }
    }
    return place;
}

std::string decodedValue(std::string_view stored) {
    std::string_view text = trimmed(stored);
    if (inQuotes(text)) {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

// One line of UTF-8: every value that the reader gives back as it was.
bool storableValue(std::string_view value) {
    return value.find_first_of("\r\n") == std::string_view::npos && isUtf8(value);
}

std::string encodedValue(std::string_view value) {
    if (inQuotes(value) || (!value.empty() && (isBlank(value.front()) || isBlank(value.back())))) {
        return '"' + std::string(value) + '"';
    }
    return std::string(value);
}

// A character is a whole UTF-8 sequence: the cut falls before a byte that starts one.
std::string cutToCharacters(std::string text, std::size_t count) {
    std::size_t starts = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++starts > count) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// The ending of the file's first line that has one; LF when none has.
std::string lineEnding(std::string_view content) {
    const std::size_t at = content.find_first_of("\r\n");
    if (at == std::string_view::npos) {
        return "\n";
    }
    return std::string(content.substr(at, 2) == "\r\n" ? "\r\n" : content.substr(at, 1));
}

// Where the text of the content's last line ends.
std::size_t lastTextEnd(std::string_view content) {
    if (content.ends_with("\r\n")) {
        return content.size() - 2;
    }
    return content.ends_with('\n') || content.ends_with('\r') ? content.size() - 1 : content.size();
}

// A line that comes before an added one takes the file's line ending.
std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string ending = lineEnding(content);
    const Place place = findKey(content, section, key);
    const std::string keyLine = std::string(key) + "=" + encodedValue(value);
    std::string result;
    if (place.keyLine) {
        result.append(content.substr(0, place.valueStart));
        result.append(encodedValue(value));
        result.append(content.substr(place.keyLine->textEnd));
    } else if (place.sectionFound) {
        result.append(content.substr(0, place.lastContentLine.textEnd));
        result.append(ending + keyLine + ending);
        result.append(content.substr(place.lastContentLine.end));
    } else {
        result.append(content.substr(0, lastTextEnd(content)));
        if (!content.empty()) {
            result.append(ending);
        }
        result.append("[" + std::string(section) + "]" + ending + keyLine + ending);
    }
    return result;
}

static_assert(maxProfileFileBytes == 1 << 20, "the reason names the limit");
const char* const tooLarge = "Larger than 1 MiB, too large for a settings file";

// The settings file opened for reading, or -1: with the reason in refusal when it is there but
// will not be read, with refusal empty when it is missing.
int openSettings(const std::string& path, std::string& refusal) {
    int fd = -1;
    try {
        fd = openRegularFile(path, O_RDONLY);
    } catch (const NotAFileError& e) {
        refusal = e.what();
        return -1;
    } catch (const std::system_error& e) {
        const int error = e.code().value();
        if (error != ENOENT && error != ENOTDIR) {
            refusal = std::strerror(error);
        }
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        refusal = std::strerror(errno);
    } else if (static_cast<std::uintmax_t>(status.st_size) > maxProfileFileBytes) {
        refusal = tooLarge;
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Every read of a settings file comes here: the whole file as text, in the encoding it is
// found in; nothing when it is missing or will not be read (see openSettings).
std::optional<DecodedText> fileText(const std::string& path, std::string& refusal) {
    const int fd = openSettings(path, refusal);
    if (fd < 0) {
        return std::nullopt;
    }
    const Descriptor file(fd);
    std::string content;
    char buffer[65536];
    // Up to one byte past the limit, which tells a file that has grown since it was opened.
    while (content.size() <= maxProfileFileBytes) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            refusal = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (content.size() > maxProfileFileBytes) {
        refusal = tooLarge;
        return std::nullopt;
    }
    return decodeText(std::move(content));
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

std::string configFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') {
        return configHome;
    }
    return homeFolder() + "/.config";
}

} // namespace

std::string profileFilePath(const ProfileFile& profile) {
    if (profile.name.find('/') != std::string::npos) {
        return profile.name;
    }
    return configFolder() + "/" + profile.folder + "/" + profile.name;
}

std::string readProfileString(const ProfileFile& profile, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
    const std::string_view sectionName = trimmed(section);
    const std::string_view keyName = trimmed(key);
    std::string refusal;
    const std::optional<DecodedText> file = storableSection(sectionName) && storableKey(keyName)
                                                ? fileText(profileFilePath(profile), refusal)
                                                : std::nullopt;
    if (!file) {
        return defaultValue;
    }
    const std::string_view content = file->text;
    const Place place = findKey(content, sectionName, keyName);
    if (!place.keyLine) {
        return defaultValue;
    }
    const std::string_view value =
        content.substr(place.valueStart, place.keyLine->textEnd - place.valueStart);
    return cutToCharacters(decodedValue(value), maxValueCharacters);
}

void writeProfileString(const ProfileFile& profile, const std::string& section,
                        const std::string& key, const std::string& value) {
    const std::string_view sectionName = trimmed(section);
    const std::string_view keyName = trimmed(key);
    if (!storableSection(sectionName) || !storableKey(keyName) || !storableValue(value)) {
        unableToWrite(profile.name);
    }
    const std::string path = profileFilePath(profile);
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    if (folderError) {
        unableToWrite(profile.name);
    }
    std::string refusal;
    std::optional<DecodedText> file = fileText(path, refusal);
    if (!file && !refusal.empty()) {
        unableToWrite(profile.name);
    }
    const DecodedText old = file ? std::move(*file) : DecodedText{};
    const std::string text = withValue(old.text, sectionName, keyName, value);
    // Bytes that a reader would take for another encoding are refused: a file written in
    // Windows-1251 that happens to be UTF-8 throughout, or a file of bytes that are neither
    // which a new value would turn into one or the other.
    const std::optional<std::string> bytes = encodeText(text, old.encoding);
    if (!bytes || decodeText(*bytes).text != text) {
        unableToWrite(profile.name);
    }
    try {
        replaceFile(path, *bytes);
    } catch (const std::system_error&) {
        unableToWrite(profile.name);
    }
}

bool canStoreProfileStrings(const ProfileFile& profile, const std::vector<std::string>& values) {
    std::string refusal;
    const std::optional<DecodedText> file = fileText(profileFilePath(profile), refusal);
    const TextEncoding encoding = file ? file->encoding : TextEncoding::Utf8;
    return std::ranges::all_of(values, [encoding](const std::string& value) {
        return storableValue(value) && encodeText(value, encoding).has_value();
    });
}

bool profileFileExists(const ProfileFile& profile) {
    const std::string path = profileFilePath(profile);
    std::string refusal;
    const int fd = openSettings(path, refusal);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (!refusal.empty()) {
        throw FileError("Cannot read file \"" + shownText(path) + "\". " + refusal);
    }
    return false;
}

} // namespace platform
