#include "platform/profile_file.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t maxValueCharacters = 2047;

std::function<void()>& beforeReplaceHook() {
    static std::function<void()> hook;
    return hook;
}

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

struct Line {
    std::string text;
    std::string ending; // empty only on a last line without a line break
};

std::vector<Line> splitLines(std::string_view content) {
    std::vector<Line> lines;
    while (!content.empty()) {
        const std::size_t end = content.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back({std::string(content), {}});
            break;
        }
        const std::size_t endLength = content.substr(end, 2) == "\r\n" ? 2 : 1;
        lines.push_back(
            {std::string(content.substr(0, end)), std::string(content.substr(end, endLength))});
        content.remove_prefix(end + endLength);
    }
    return lines;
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
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::size_t valueStart = 0;
    std::size_t lastContentLine = 0; // the last non-blank line of the section
};

Place findKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string_view> name = sectionOf(lines[i].text);
        if (!place.sectionLine) {
            if (name && sameName(*name, section)) {
                place.sectionLine = i;
                place.lastContentLine = i;
            }
            continue;
        }
        if (name) {
            break;
        }
        if (const std::optional<KeyLine> found = keyOf(lines[i].text);
            found && sameName(found->key, key)) {
            place.keyLine = i;
            place.valueStart = found->valueStart;
            break;
        }
        if (!trimmed(lines[i].text).empty()) {
            place.lastContentLine = i;
        }
    }
    return place;
}

char unescaped(char c) {
    switch (c) {
    case '\\':
        return '\\';
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    default:
        return '\0';
    }
}

std::string decodedValue(std::string_view stored) {
    std::string_view text = trimmed(stored);
    if (inQuotes(text)) {
        text = text.substr(1, text.size() - 2);
    }
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = text[i] == '\\' && i + 1 < text.size() ? unescaped(text[i + 1]) : '\0';
        if (next != '\0') {
            value += next;
            ++i;
        } else {
            value += text[i];
        }
    }
    return value;
}

std::string encodedValue(std::string_view value) {
    std::string text;
    for (const char c : value) {
        if (c == '\\') {
            text += "\\\\";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else {
            text += c;
        }
    }
    if (inQuotes(text) || (!text.empty() && (isBlank(text.front()) || isBlank(text.back())))) {
        return '"' + text + '"';
    }
    return text;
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

std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    std::vector<Line> lines = splitLines(content);
    const auto withEnding =
        std::ranges::find_if(lines, [](const Line& l) { return !l.ending.empty(); });
    const std::string ending = withEnding == lines.end() ? "\n" : withEnding->ending;
    const Place place = findKey(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + encodedValue(value);
    if (place.keyLine) {
        std::string& text = lines[*place.keyLine].text;
        text = text.substr(0, place.valueStart) + encodedValue(value);
    } else if (place.sectionLine) {
        lines[place.lastContentLine].ending = ending;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.lastContentLine + 1),
                     Line{keyLine, ending});
    } else {
        if (!lines.empty()) {
            lines.back().ending = ending;
        }
        lines.push_back({"[" + std::string(section) + "]", ending});
        lines.push_back({keyLine, ending});
    }
    std::string result;
    for (const Line& line : lines) {
        result += line.text;
        result += line.ending;
    }
    return result;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file; nothing when it cannot be read, with the cause in error.
std::optional<std::string> fileContent(const std::string& path, int& error) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = errno;
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, count);
    }
    if (std::ferror(file.get()) != 0) {
        error = errno;
        return std::nullopt;
    }
    return content;
}

// Removes the temporary file on every way out before it has been renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string path) : path_(std::move(path)) {}
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

// The old file's mode, when there is one, goes to the new file.
void replaceFile(const std::string& path, const std::string& content, const struct stat* old,
                 const std::string& fileName) {
    File file;
    std::string temporaryPath;
    for (unsigned attempt = 0; !file; ++attempt) {
        temporaryPath =
            path + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        file.reset(std::fopen(temporaryPath.c_str(), "wbx"));
        if (!file && errno != EEXIST) {
            unableToWrite(fileName);
        }
    }
    TemporaryName temporary(temporaryPath);
    const int fd = ::fileno(file.get());
    const bool written =
        std::fwrite(content.data(), 1, content.size(), file.get()) == content.size() &&
        std::fflush(file.get()) == 0 &&
        (old == nullptr || ::fchmod(fd, old->st_mode & 07777) == 0) && ::fsync(fd) == 0;
    if (!written || std::fclose(file.release()) != 0) {
        unableToWrite(fileName);
    }
    if (beforeReplaceHook()) {
        beforeReplaceHook()();
    }
    if (std::rename(temporary.path().c_str(), path.c_str()) != 0) {
        unableToWrite(fileName);
    }
    temporary.release();
    // The rename itself lasts only once the folder is on disk too.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folderFd >= 0 && ::fsync(folderFd) == 0;
    if (folderFd >= 0) {
        ::close(folderFd);
    }
    if (!synced) {
        unableToWrite(fileName);
    }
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

std::string profileFilePath(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos) {
        return fileName;
    }
    return configFolder() + "/radiometeor/" + fileName;
}

std::string readProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
    const std::string_view sectionName = trimmed(section);
    const std::string_view keyName = trimmed(key);
    int error = 0;
    const std::optional<std::string> content = storableSection(sectionName) && storableKey(keyName)
                                                   ? fileContent(profileFilePath(fileName), error)
                                                   : std::nullopt;
    if (!content) {
        return defaultValue;
    }
    const std::vector<Line> lines = splitLines(*content);
    const Place place = findKey(lines, sectionName, keyName);
    if (!place.keyLine) {
        return defaultValue;
    }
    const std::string_view text = lines[*place.keyLine].text;
    return cutToCharacters(decodedValue(text.substr(place.valueStart)), maxValueCharacters);
}

void writeProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value) {
    const std::string_view sectionName = trimmed(section);
    const std::string_view keyName = trimmed(key);
    if (!storableSection(sectionName) || !storableKey(keyName)) {
        unableToWrite(fileName);
    }
    const std::string path = profileFilePath(fileName);
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    if (folderError) {
        unableToWrite(fileName);
    }
    int error = 0;
    const std::optional<std::string> content = fileContent(path, error);
    if (!content && error != ENOENT) {
        unableToWrite(fileName);
    }
    struct stat old {};
    const bool replacing = content && ::stat(path.c_str(), &old) == 0;
    replaceFile(path, withValue(content.value_or(""), sectionName, keyName, value),
                replacing ? &old : nullptr, fileName);
}

void setBeforeReplaceHook(std::function<void()> hook) {
    beforeReplaceHook() = std::move(hook);
}

} // namespace platform
