// SPDX-License-Identifier: MIT
#include "core/review_file.h"

#include "core/journal_rows.h"
#include "core/text_lines.h"
#include "platform/file_append.h"
#include "platform/observation_files.h"
#include "platform/ut_time.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

namespace core {
namespace {

constexpr std::array<std::string_view, 3> sourceNames{"hand", "machine", "both"};
constexpr std::array<std::string_view, 2> verdictNames{"echo", "not_echo"};

template <typename Enum, std::size_t n>
std::optional<Enum> named(const std::array<std::string_view, n>& names, std::string_view text) {
    const auto* name = std::ranges::find(names, text);
    if (name == names.end()) {
        return std::nullopt;
    }
    return static_cast<Enum>(name - names.begin());
}

ReviewLine fault(std::string why) {
    return {false, std::nullopt, std::move(why)};
}

using Key = std::pair<std::int64_t, ReviewSource>;

} // namespace

std::string reviewRowText(const ReviewRow& row) {
    return utcText(platform::utFieldsOfMs(row.utcMs)) + "," +
           std::string(sourceNames[static_cast<std::size_t>(row.source)]) + "," +
           std::string(verdictNames[static_cast<std::size_t>(row.verdict)]);
}

ReviewLine readReviewLine(std::string_view line) {
    if (line == platform::reviewHeader) {
        return {true, std::nullopt, {}};
    }
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(line.find(',', at), line.size());
        fields.push_back(line.substr(at, end - at));
        if (end == line.size()) {
            break;
        }
        at = end + 1;
    }
    if (fields.size() != 3) {
        return fault("has " + std::to_string(fields.size()) + " fields, not 3");
    }
    const auto utc = platform::readUtcText(fields[0]);
    if (!utc) {
        return fault("has no UT time such as 2026-12-21T18:07:41.005Z");
    }
    const auto source = named<ReviewSource>(sourceNames, fields[1]);
    if (!source) {
        return fault("has no source hand, machine or both");
    }
    const auto verdict = named<Verdict>(verdictNames, fields[2]);
    if (!verdict) {
        return fault("has no verdict echo or not_echo");
    }
    return {false, ReviewRow{utcMilliseconds(*utc), *source, *verdict}, {}};
}

std::optional<Verdict> ReviewRead::verdict(std::int64_t utcMs, ReviewSource source) const {
    const auto found = std::ranges::find_if(
        rows, [&](const ReviewRow& row) { return row.utcMs == utcMs && row.source == source; });
    if (found == rows.end()) {
        return std::nullopt;
    }
    return found->verdict;
}

namespace {

// One row an echo, the last given holding, in the order of their times.
std::vector<ReviewRow> lastOfEach(const std::vector<ReviewRow>& given) {
    std::map<Key, Verdict> kept;
    for (const ReviewRow& row : given) {
        kept[{row.utcMs, row.source}] = row.verdict;
    }
    std::vector<ReviewRow> rows;
    rows.reserve(kept.size());
    for (const auto& [key, verdict] : kept) {
        rows.push_back({key.first, key.second, verdict});
    }
    return rows;
}

} // namespace

ReviewRead readReviewFile(const std::string& path) {
    ReviewRead read;
    std::vector<ReviewRow> rows;
    forEachLine(platform::readWholeFile(path), [&](std::size_t number, std::string_view line) {
        const ReviewLine parsed = readReviewLine(line);
        if (parsed.row) {
            rows.push_back(*parsed.row);
        } else if (!parsed.header) {
            read.faults.push_back(refusedLine(path, number, line, "review", parsed.fault));
        }
    });
    read.rows = lastOfEach(rows);
    return read;
}

void writeReviewFile(const std::string& path, std::vector<ReviewRow> rows) {
    std::string text = std::string(platform::reviewHeader) + "\r\n";
    for (const ReviewRow& row : lastOfEach(rows)) {
        text += reviewRowText(row) + "\r\n";
    }
    platform::replaceWholeFile(path, text);
}

std::string reviewFilePath(const std::string& folder, const platform::LocalTime& date) {
    const std::string name = platform::reviewFileName(date);
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

} // namespace core
