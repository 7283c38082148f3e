// SPDX-License-Identifier: MIT
// The viewer's reader (copying the file, and over its mapping), and the row stream beside it fed
// in pieces of any size, against a plain model of the line rules, on arbitrary bytes and on them
// with their lines repeated.
#include "platform/row_scanner.h"
#include "platform/row_store.h"
#include "platform/text_file_reader.h"
#include "support/line_rules_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// The rows of the row stream fed in pieces of pieceSize bytes, each in a buffer of its own so
// that a read past its end is seen, a repeated row as often as it stands.
std::vector<std::string> streamed(const std::string& bytes, std::size_t pieceSize) {
    std::vector<std::string> rows;
    std::string row;
    auto part = [&](std::string_view text, bool ends) {
        row += text;
        if (ends) {
            rows.push_back(row);
            row.clear();
        }
    };
    auto again = [&](std::string_view repeated, std::size_t times) {
        if (times == 0 || !row.empty() || rows.empty() || rows.back() != repeated) {
            std::abort();
        }
        rows.insert(rows.end(), times, std::string(repeated));
    };
    platform::RowScanner scanner;
    bool going = true;
    for (std::size_t at = 0; going && at < bytes.size(); at += pieceSize) {
        const std::vector<char> piece(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + pieceSize)));
        going = scanner.feed(piece.data(), piece.data() + piece.size(), part, again);
    }
    if (going) {
        scanner.finish(part);
    }
    if (!row.empty()) {
        std::abort();
    }
    return rows;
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
    // Over the file's mapping, as a file of a megabyte or more is read: whole, and by the first
    // bytes the list shows.
    platform::RowStore mapped(1'000'000);
    const int fd = ::open(scratchFile().c_str(), O_RDONLY | O_CLOEXEC);
    if (size != 0 && !platform::detail::mapTextRows(fd, scratchFile(), size, mapped)) {
        std::abort();
    }
    ::close(fd);
    const std::size_t shown = size == 0 ? 0 : data[size - 1] % 16;
    if (mapped.size() != expected.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (mapped.row(i) != expected[i] || mapped.row(i, shown) != expected[i].substr(0, shown)) {
            std::abort();
        }
    }

    // Pieces of 1 to 200 bytes, their sizes from the first byte; and the input with each of its
    // lines standing 1 to 32 times in a row, the times from the line's first byte, as a
    // second's text does in a log, in pieces of up to 2000 bytes and in one.
    const std::size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 200;
    if (streamed(bytes, pieceSize) != expected) {
        std::abort();
    }
    std::string repeated;
    for (std::size_t at = 0; at < size;) {
        const std::size_t lf = bytes.find('\n', at);
        const std::size_t next = lf == std::string::npos ? size : lf + 1;
        for (int n = 1 + data[at] % 32; n > 0; --n) {
            repeated.append(bytes, at, next - at);
        }
        at = next;
    }
    const std::vector<std::string> repeatedRows = testsupport::lineRulesModel(repeated);
    if (streamed(repeated, 1 + pieceSize * 10) != repeatedRows ||
        streamed(repeated, repeated.size() + 1) != repeatedRows) {
        std::abort();
    }
    return 0;
}
