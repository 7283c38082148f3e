// SPDX-License-Identifier: MIT
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// Whether a file whose path holds `name` (a library, a plugin) is mapped into this process.
inline bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace testsupport
