// SPDX-License-Identifier: MIT
// Any text either reads as a 32-bit integer whose plain text reads back the same, or fails with
// the conversion error naming the whole text.
#include "platform/errors.h"
#include "platform/integer_text.h"
#include "platform/shown_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::int32_t value = platform::parseInteger(text);
        if (platform::parseInteger(platform::integerText(value)) != value) {
            std::abort();
        }
    } catch (const platform::ConversionError& e) {
        // The message is read as a C string, as the error box reads it.
        const std::string expected =
            "'" + platform::shownText(text) + "' is not a valid integer value";
        if (std::strcmp(e.what(), expected.c_str()) != 0) {
            std::abort();
        }
    }
    return 0;
}
