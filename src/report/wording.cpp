// SPDX-License-Identifier: MIT
#include "report/wording.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace report {
namespace {

// Read by the program's background sends as well as its own thread.
std::atomic<Language> inForce{Language::english};

} // namespace

void setLanguage(Language language) {
    inForce = language;
}

Language language() {
    return inForce;
}

Language environmentLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string_view locale(value);
            const bool russian =
                locale.starts_with("ru") &&
                (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
            return russian ? Language::russian : Language::english;
        }
    }
    return Language::english;
}

std::string say(const Wording& wording, std::initializer_list<std::string_view> values) {
    const std::string_view text =
        language() == Language::russian ? wording.russian() : wording.english();
    const std::vector<std::string_view> given(values);
    std::string said;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && index < given.size()) {
            said += given[index];
            ++i;
        } else {
            said += text[i];
        }
    }
    return said;
}

} // namespace report
