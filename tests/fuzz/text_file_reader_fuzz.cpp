// The viewer's reader, and the row stream beside it fed in pieces of any size, against a plain
// model of the line rules, on arbitrary bytes.
#include "platform/row_scanner.h"
#include "platform/row_store.h"
#include "platform/text_file_reader.h"
#include "support/line_rules_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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
    const std::vector<std::string> expected = testsupport::lineRulesModel(bytes);
    if (rows.size() != expected.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows.row(i) != expected[i]) {
            std::abort();
        }
    }

    // Pieces of 1 to 200 bytes, their sizes from the first byte, each in a buffer of its own so
    // that a read past its end is seen.
    const std::size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 200;
    std::vector<std::string> streamed;
    std::string row;
    auto part = [&](std::string_view bytes, bool ends) {
        row += bytes;
        if (ends) {
            streamed.push_back(row);
            row.clear();
        }
    };
    platform::RowScanner scanner;
    bool going = true;
    for (std::size_t at = 0; going && at < size; at += pieceSize) {
        const std::vector<char> piece(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, at + pieceSize)));
        going = scanner.feed(piece.data(), piece.data() + piece.size(), part);
    }
    if (going) {
        scanner.finish(part);
    }
    if (streamed != expected || !row.empty()) {
        std::abort();
    }
    return 0;
}
