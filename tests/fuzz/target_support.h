// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// An invariant of the target: a failure says where and ends the run as a crash, which
// libFuzzer keeps.
inline void check(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "invariant failed at %s:%d\n", file, line);
        std::abort();
    }
}

// A folder of the fuzz target's own for the files it writes, made once per process and removed
// when the process ends.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        // In memory where there is a tmpfs: the settings' atomic writer flushes every save.
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/rm-fuzz-XXXXXX"
                                                                        : "/tmp/rm-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(folder, ignored);
               }) == 0;
    }();
    static_cast<void>(removedAtExit);
    return folder;
}

// Writes the bytes as the whole of the file in the scratch folder; gives its path.
inline std::string scratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = scratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Whether a message holds nothing that would drive a terminal: no C0 control and no DEL.
inline bool showable(std::string_view message) {
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace fuzz
