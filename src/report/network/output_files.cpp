// SPDX-License-Identifier: MIT
#include "report/network/output_files.h"

#include "platform/atomic_file.h"
#include "platform/link_rule.h"
#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace report {
namespace {

[[noreturn]] void fail(const std::string& path, const std::system_error& error) {
    throw ReportError(
        say({"cannot write \"%1\": %2", "не удаётся записать «%1» (системная причина: %2)"},
            {platform::shownText(path), platform::causeOf(error)}));
}

} // namespace

void writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files) {
    std::vector<std::pair<std::string, platform::FileReplacement>> prepared; // target, content
    prepared.reserve(files.size());
    for (const OutputFile& file : files) {
        const std::string target =
            (std::filesystem::path(folder) / file.name).lexically_normal().string();
        try {
            prepared.emplace_back(target, platform::FileReplacement(target, file.bytes));
        } catch (const std::system_error& e) {
            fail(target, e);
        }
    }
    for (auto& [target, replacement] : prepared) {
        try {
            replacement.commit();
        } catch (const std::system_error& e) {
            fail(target, e);
        }
    }
}

} // namespace report
