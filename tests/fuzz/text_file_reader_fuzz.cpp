// The viewer's reader against a plain model of its line rules, on arbitrary bytes.
#include "platform/row_store.h"
#include "platform/text_file_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// LF ends a line; a CR is dropped; 26 first on a line ends the text, later it ends the row
// and the rest of its line is skipped; the last line counts without an ending.
std::vector<std::string> model(const std::string& bytes) {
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

std::string scratchFile() {
    static const std::string name = [] {
        char pattern[] = "/tmp/rm-reader-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        return std::string(pattern);
    }();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* out = std::fopen(scratchFile().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    platform::RowStore rows(1'000'000);
    platform::readTextRows(scratchFile(), rows);
    const std::vector<std::string> expected = model(bytes);
    if (rows.size() != expected.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows.row(i) != expected[i]) {
            std::abort();
        }
    }
    return 0;
}
