#include "report/log_files.h"

#include "core/observation_logs.h"
#include "report/report_errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace report {
namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) {
        text << in.rdbuf();
    }
    if (!in || in.bad()) {
        throw ReportError("cannot read \"" + path.string() + "\": " + std::strerror(errno));
    }
    return text.str();
}

} // namespace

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

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

std::vector<LogFile> readMonthLogs(const std::string& folder, const Month& month) {
    if (!std::filesystem::is_directory(folder)) {
        throw ReportError("the log folder \"" + folder + "\" does not exist");
    }
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    std::vector<LogFile> logs;
    for (const platform::LocalTime& date : dates) {
        const std::filesystem::path path =
            (std::filesystem::path(folder) / core::registrationLogName(date)).lexically_normal();
        if (std::filesystem::exists(path)) {
            logs.push_back({date, path.string(), splitLines(readWhole(path))});
        }
    }
    return logs;
}

} // namespace report
