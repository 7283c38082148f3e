// SPDX-License-Identifier: MIT
#include "report/reading/log_files.h"

#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <filesystem>

namespace report {

std::vector<platform::LocalTime> datesToRead(const Month& month) {
    const Month before = previous(month);
    const Month after = next(month);
    std::vector<platform::LocalTime> dates;
    dates.push_back({before.year, before.month, daysIn(before)});
    for (int day = 1; day <= daysIn(month); ++day) {
        dates.push_back({month.year, month.month, day});
    }
    dates.push_back({after.year, after.month, 1});
    return dates;
}

std::string pathIn(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).lexically_normal().string();
}

void checkLogFolder(const std::string& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw ReportError(say({"the log folder \"%1\" does not exist", "папки журналов «%1» нет"},
                              {platform::shownText(folder)}));
    }
}

} // namespace report
