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

// "2026-10-10T21:03:04.123Z", in milliseconds.
std::optional<std::int64_t> utcStart(std::string_view text) {
    const auto fields = localDateTime(text.substr(0, 19));
    if (text.size() != 24 || text[19] != '.' || !platform::fixedDigits(text, 20, 3) ||
        text[23] != 'Z' || !fields) {
        return std::nullopt;
    }
    const auto digit = [&](std::size_t i) { return text[i] - '0'; };
    return platform::utInstant(*fields) * 1000 + digit(20) * 100 + digit(21) * 10 + digit(22);
}

struct Row {
    DetectedEcho echo;
    bool gap = false;
};

// The row, or why it is none.
std::optional<Row> parseRow(std::string_view line, std::string& fault) {
    // The last three fields hold no comma; the local clock text before them may.
    std::string_view rest = line;
    std::string_view tail[3];
    for (std::string_view& field : tail) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) {
            fault = "not the five fields utc,local,seconds,peak_hz,snr_db";
            return std::nullopt;
        }
        field = rest.substr(comma + 1);
        rest = rest.substr(0, comma);
    }
    const std::string_view snr = tail[0], peak = tail[1], length = tail[2];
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
    const auto peakHz = platform::plainDecimal(peak);
    const auto snrDb = platform::plainDecimal(snr);
    if (gap ? !snr.empty() : !peakHz || !snrDb) {
        fault = "its peak_hz and snr_db are neither numbers nor a gap";
        return std::nullopt;
    }
    return Row{{*start, *seconds, gap ? 0 : *peakHz, gap ? 0 : *snrDb}, gap};
}

} // namespace

DetectionsRead
readMonthDetections(const std::string& folder, const Month& month,
                    const std::function<void(const DetectedEcho&)>& echo,
                    const std::function<void(platform::UtInstant start, double seconds)>& gap) {
    return readDetections(folder, datesToRead(month), echo, gap);
}

DetectionsRead
readDetections(const std::string& folder, const std::vector<platform::LocalTime>& dates,
               const std::function<void(const DetectedEcho&)>& echo,
               const std::function<void(platform::UtInstant start, double seconds)>& gap) {
    DetectionsRead read;
    for (const platform::LocalTime& date : dates) {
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
                if (text == platform::detectionsHeader) {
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
                    read.gapSeconds += row->echo.seconds;
                    gap(row->echo.startSecond(), row->echo.seconds);
                } else {
                    echo(row->echo);
                }
            });
        if (end == platform::TextEnd::endOfTextByte) {
            read.notes.push_back(earlyEndNote(file->path(), lines + 1));
        }
    }
    return read;
}

} // namespace report
