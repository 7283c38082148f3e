// SPDX-License-Identifier: MIT
// Writes one value under a section and key taken from the input into a file whose earlier
// content also comes from the input. A write that is accepted was of one line of UTF-8, reads
// back as written, adds at most one section line and one key line, and keeps the file's
// byte-order mark and its Windows-1251; one that is refused leaves the file as it was.
#include "platform/errors.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

const platform::ProfileFile fileName{"radiometeor", "fuzz.inf"};

std::string readAll() {
    std::ifstream in(platform::profileFilePath(fileName), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines that a reader can take as a section line or a key line.
void countStructure(const std::string& text, int& sections, int& keys) {
    sections = keys = 0;
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            if (line[first] == '[' && line.find(']', first) != std::string_view::npos) {
                ++sections;
            } else if (line[first] != ';' && line.find('=') != std::string_view::npos) {
                ++keys;
            }
        }
        start = end + 1;
    }
}

// Splits the input at the first three NUL bytes: section, key, value, earlier content.
std::string_view take(std::string_view& rest) {
    const std::size_t at = rest.find('\0');
    const std::string_view part = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + 1);
    return part;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/rm-profile-fuzz-XXXXXX";
    ::setenv("XDG_CONFIG_HOME", ::mkdtemp(pattern), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section(take(rest));
    const std::string key(take(rest));
    const std::string value(take(rest).substr(0, 2000)); // below the read cut
    const std::string before(rest);

    platform::writeProfileString(fileName, "seed", "k", "v");
    { std::ofstream(platform::profileFilePath(fileName), std::ios::binary) << before; }
    int sectionsBefore = 0;
    int keysBefore = 0;
    countStructure(before, sectionsBefore, keysBefore);

    try {
        platform::writeProfileString(fileName, section, key, value);
    } catch (const platform::FileError&) {
        if (readAll() != before) {
            std::abort();
        }
        return 0;
    }
    if (value.find_first_of("\r\n") != std::string::npos || !platform::isUtf8(value) ||
        platform::readProfileString(fileName, section, key, "\x01none") != value) {
        std::abort();
    }
    const std::string after = readAll();
    int sectionsAfter = 0;
    int keysAfter = 0;
    countStructure(after, sectionsAfter, keysAfter);
    if (sectionsAfter > sectionsBefore + 1 || keysAfter > keysBefore + 1) {
        std::abort();
    }
    const platform::TextEncoding was = platform::decodeText(before).encoding;
    const platform::TextEncoding is = platform::decodeText(after).encoding;
    const bool ascii = std::ranges::all_of(after, [](char c) { return (c & 0x80) == 0; });
    if ((was == platform::TextEncoding::Utf8WithMark) !=
            (is == platform::TextEncoding::Utf8WithMark) ||
        (was == platform::TextEncoding::Windows1251 && is != was && !ascii)) {
        std::abort();
    }
    return 0;
}
