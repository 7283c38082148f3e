// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The viewer's line rules, a byte at a time: LF ends a line; a CR is dropped; 26 first on a line
// ends the text, later it ends the row and the rest of its line is skipped; the last line counts
// without an ending.
inline std::vector<std::string> lineRulesModel(const std::string& bytes) {
    std::vector<std::string> rows;
    std::string row;
    bool lineStart = true;
    bool skipping = false;
    for (const char b : bytes) {
        if (skipping) {
            if (b == '\n') {
                skipping = false;
                lineStart = true;
            }
            continue;
        }
        if (b == 26 && lineStart) {
            return rows;
        }
        if (b == '\n' || b == 26) {
            rows.push_back(row);
            row.clear();
            lineStart = b == '\n';
            skipping = b == 26;
            continue;
        }
        lineStart = false;
        if (b != '\r') {
            row += b;
        }
    }
    if (!lineStart && !skipping) {
        rows.push_back(row);
    }
    return rows;
}

} // namespace testsupport
