// SPDX-License-Identifier: MIT
#include "report/reading/detection_files.h"

#include "platform/observation_files.h"
#include "platform/plain_number.h"
#include "report/reading/date_time_text.h"
#include "report/reading/input_file.h"
#include "report/reading/log_files.h"

#include <optional>
#include <string_view>

namespace report {
namespace {

// "2026-10-10T21:03:04.123Z", to the second.
std::optional<platform::UtInstant> utcStart(std::string_view text) {
    const auto fields = localDateTime(text.substr(0, 19));
    if (text.size() != 24 || text[19] != '.' || !platform::fixedDigits(text, 20, 3) ||
        text[23] != 'Z' || !fields) {
        return std::nullopt;
    }
    return platform::utInstant(*fields);
}

struct Row {
    platform::UtInstant start = 0;
    double seconds = 0;
    bool gap = false;
};

constexpr const char* badDoppler = "its doppler_hz and drift_hz_s are neither numbers nor empty";

// The row of `tail` fields after the start and the local clock text (3 in the files written
// before the Doppler's columns, 5 since), or why it is none. The fields after the clock text
// hold no comma; the clock text before them may.
std::optional<Row> parseRow(std::string_view line, std::size_t tail, std::string& fault) {
    std::string_view rest = line;
    std::string_view fields[5];
    for (std::size_t i = tail; i-- > 0;) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) {
            fault = "not the fields utc,local,seconds,peak_hz,snr_db[,doppler_hz,drift_hz_s]";
            return std::nullopt;
        }
        fields[i] = rest.substr(comma + 1);
        rest = rest.substr(0, comma);
    }
    const std::string_view length = fields[0], peak = fields[1], snr = fields[2];
    const std::size_t comma = rest.find(',');
    const auto start = utcStart(rest.substr(0, comma));
    if (comma == std::string_view::npos || !start) {
        fault = "its start is not UT such as 2026-10-10T21:03:04.123Z";
        return std::nullopt;
    }
    const auto seconds = platform::plainDecimal(length);
    if (!seconds || *seconds < 0) {
        fault = "its duration is not seconds";
        return std::nullopt;
    }
    const bool gap = peak == "gap";
    if (gap ? !snr.empty() : !platform::plainDecimal(peak) || !platform::plainDecimal(snr)) {
        fault = "its peak_hz and snr_db are neither numbers nor a gap";
        return std::nullopt;
    }
    for (std::size_t i = 3; i < tail; ++i) {
        if (!fields[i].empty() && (gap || !platform::plainDecimal(fields[i]))) {
            fault = badDoppler;
            return std::nullopt;
        }
    }
    return Row{*start, *seconds, gap};
}

// A row of either kind: the longer first, for a shorter row's clock text, quoted, ends in a
// quote that no number has.
std::optional<Row> parseRow(std::string_view line, std::string& fault) {
    std::string longer;
    if (auto row = parseRow(line, 5, longer)) {
        return row;
    }
    auto row = parseRow(line, 3, fault);
    if (!row && longer == badDoppler) {
        fault = longer;
    }
    return row;
}

} // namespace

DetectionsRead
readMonthDetections(const std::string& folder, const Month& month,
                    const std::function<void(platform::UtInstant start)>& echo,
                    const std::function<void(platform::UtInstant start, double seconds)>& gap) {
    DetectionsRead read;
    for (const platform::LocalTime& date : datesToRead(month)) {
        const std::optional<InputFile> file =
            InputFile::open(pathIn(folder, platform::detectionsFileName(date)));
        if (!file) {
            continue;
        }
        ++read.filesRead;
        std::size_t lines = 0;
        const platform::TextEnd end =
            readLines(*file, [&](std::size_t number, std::string_view text, std::size_t length) {
                lines = number;
                if (text == platform::detectionsHeader ||
                    text == platform::detectionsHeaderWithoutDoppler) {
                    return;
                }
                ++read.rowsRead;
                std::string fault = "longer than any row";
                const std::optional<Row> row =
                    length > text.size() ? std::nullopt : parseRow(text, fault);
                if (!row) {
                    read.refusals.add(file->path(), number, text, length,
                                      "is not a detections row (" + fault + ")");
                } else if (row->gap) {
                    ++read.gaps;
                    read.gapSeconds += row->seconds;
                    gap(row->start, row->seconds);
                } else {
                    echo(row->start);
                }
            });
        if (end == platform::TextEnd::endOfTextByte) {
            read.notes.push_back(earlyEndNote(file->path(), lines + 1));
        }
    }
    return read;
}

} // namespace report
