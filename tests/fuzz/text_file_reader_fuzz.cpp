// The viewer's reader against a plain model of its line rules, on arbitrary bytes.
#include "platform/row_store.h"
#include "platform/text_file_reader.h"
#include "support/line_rules_model.h"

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
    return 0;
}
