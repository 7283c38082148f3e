// SPDX-License-Identifier: MIT
#include "report/reading/refusals.h"

#include "platform/shown_text.h"

namespace report {

void Refusals::keep(const std::string& path, std::size_t line, std::string_view text,
                    std::size_t length, std::string_view reason) {
    first_.push_back(path + ":" + std::to_string(line) + ": " + platform::quotedText(text, length) +
                     " " + std::string(reason));
}

std::string Refusals::messages(std::string_view what) const {
    std::string text;
    for (const std::string& refusal : first_) {
        text += refusal + '\n';
    }
    if (count_ > shown) {
        text += "... and " + std::to_string(count_ - shown) + " more " + std::string(what) +
                " refused (not shown)\n";
    }
    return text;
}

} // namespace report
