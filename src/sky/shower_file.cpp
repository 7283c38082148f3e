// SPDX-License-Identifier: MIT
#include "sky/shower_file.h"

#include "platform/errors.h"
#include "platform/row_store.h"
#include "platform/text_file_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace sky {

const char* const showerFileHeader =
    "code,name_ru,name_en,iau,begin,peak,end,ra,dec,drift_ra,drift_dec,speed,rate,kind";

namespace {

constexpr std::size_t columnCount = 14;
// No real table comes near; a larger file is some other file in its place.
constexpr std::size_t mostRows = 10000;

std::vector<std::string_view> fields(std::string_view row) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t comma = row.find(',');
        parts.push_back(row.substr(0, comma));
        if (comma == std::string_view::npos) {
            return parts;
        }
        row.remove_prefix(comma + 1);
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads the rows of one file, naming it and the line in every fault.
class RowReader {
public:
    RowReader(const std::string& name, std::size_t line) : name_(name), line_(line) {}

    [[noreturn]] void fail(const std::string& russian, const std::string& english) const {
        const std::string line = std::to_string(line_);
        throw ShowerFileError(name_ + ", строка " + line + ": " + russian,
                              name_ + ", line " + line + ": " + english);
    }

    double number(std::string_view text, const char* column, double least, double most) const {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                                  std::chars_format::fixed);
        const std::string shown(text);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(value)) {
            fail(std::string("в столбце ") + column + " «" + shown + "» — не число",
                 std::string("column ") + column + ": '" + shown + "' is not a number");
        }
        if (value < least || value > most) {
            const std::string range = numberText(least) + " … " + numberText(most);
            fail(std::string("в столбце ") + column + " " + shown + " — вне пределов " + range,
                 std::string("column ") + column + ": " + shown + " is outside " + range);
        }
        return value;
    }

    Shower shower(const std::vector<std::string_view>& f) const {
        Shower s;
        s.code = std::string(f[0]);
        if (s.code.size() != 3 || !std::all_of(s.code.begin(), s.code.end(),
                                               [](char c) { return c >= 'A' && c <= 'Z'; })) {
            fail("код «" + s.code + "» — не три заглавные латинские буквы",
                 "code '" + s.code + "' is not three capital Latin letters");
        }
        s.russianName = std::string(f[1]);
        s.englishName = std::string(f[2]);
        if (s.russianName.empty() || s.englishName.empty()) {
            fail("пустое название", "empty name");
        }
        const double iau = number(f[3], "iau", 0, 99999);
        if (iau != std::floor(iau)) {
            fail("в столбце iau «" + std::string(f[3]) + "» — не целое число",
                 "column iau: '" + std::string(f[3]) + "' is not a whole number");
        }
        s.iauNumber = static_cast<int>(iau);
        s.beginLongitude = number(f[4], "begin", 0, 360);
        s.peakLongitude = number(f[5], "peak", 0, 360);
        s.endLongitude = number(f[6], "end", 0, 360);
        if (!isActiveAt(s, s.peakLongitude)) {
            fail("пик вне периода активности", "the peak is outside the activity");
        }
        s.rightAscension = number(f[7], "ra", 0, 360);
        s.declination = number(f[8], "dec", -90, 90);
        s.driftRightAscension = number(f[9], "drift_ra", -10, 10);
        s.driftDeclination = number(f[10], "drift_dec", -10, 10);
        if (!f[11].empty()) {
            s.speed = number(f[11], "speed", 1, 100);
        }
        s.rate = rate(f[12]);
        if (f[13] == "visual") {
            s.kind = ShowerKind::visual;
        } else if (f[13] == "radio") {
            s.kind = ShowerKind::radio;
        } else {
            fail("вид «" + std::string(f[13]) + "» — не visual и не radio",
                 "kind '" + std::string(f[13]) + "' is neither visual nor radio");
        }
        return s;
    }

private:
    static std::string numberText(double value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }

    ShowerRate rate(std::string_view text) const {
        if (text == "var") {
            return {ShowerRate::Kind::variable};
        }
        if (text == "low") {
            return {ShowerRate::Kind::low};
        }
        if (text == "medium") {
            return {ShowerRate::Kind::medium};
        }
        if (text == "high") {
            return {ShowerRate::Kind::high};
        }
        int zhr = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zhr);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || zhr < 0) {
            fail("частота «" + std::string(text) + "» — не целое ZHR и не var, low, medium, high",
                 "rate '" + std::string(text) +
                     "' is neither a whole ZHR nor var, low, medium, high");
        }
        return {ShowerRate::Kind::zhr, zhr};
    }

    const std::string& name_;
    std::size_t line_;
};

ShowerTable parseRows(const std::vector<std::string>& rows, const std::string& name) {
    ShowerTable table;
    bool headerSeen = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view row = trimmed(rows[i]);
        const RowReader reader(name, i + 1);
        if (row.empty() || row.front() == '#') {
            continue;
        }
        if (!headerSeen) {
            if (row != showerFileHeader) {
                reader.fail(std::string("первая строка не ") + showerFileHeader,
                            std::string("the first line is not ") + showerFileHeader);
            }
            headerSeen = true;
            continue;
        }
        std::vector<std::string_view> parts = fields(row);
        if (parts.size() != columnCount) {
            reader.fail("столбцов: " + std::to_string(parts.size()) + " вместо " +
                            std::to_string(columnCount),
                        std::to_string(parts.size()) + " columns instead of " +
                            std::to_string(columnCount));
        }
        for (std::string_view& part : parts) {
            part = trimmed(part);
        }
        Shower shower = reader.shower(parts);
        if (findShower(table, shower.code) != nullptr) {
            reader.fail("код " + shower.code + " уже был выше",
                        "code " + shower.code + " is already above");
        }
        table.push_back(std::move(shower));
    }
    if (!headerSeen) {
        RowReader(name, 1).fail(std::string("нет строки ") + showerFileHeader,
                                std::string("no line ") + showerFileHeader);
    }
    return table;
}

} // namespace

ShowerTable parseShowerText(const std::string& text, const std::string& name) {
    std::vector<std::string> rows;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string row = text.substr(from, end - from);
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        rows.push_back(std::move(row));
        from = end + 1;
    }
    return parseRows(rows, name);
}

ShowerFileError unreadableShowerFile(const std::string& path, const std::string& reason) {
    return ShowerFileError("не удалось прочитать " + path + ": " + reason,
                           "cannot read " + path + ": " + reason);
}

ShowerTable readShowerFile(const std::string& path) {
    platform::RowStore store(mostRows);
    try {
        platform::readTextRows(path, store);
    } catch (const platform::InOutError& error) {
        throw unreadableShowerFile(path, error.what());
    } catch (const platform::InsertError&) {
        throw ShowerFileError(path + ": больше " + std::to_string(mostRows) + " строк",
                              path + ": more than " + std::to_string(mostRows) + " lines");
    }
    std::vector<std::string> rows;
    rows.reserve(store.size());
    for (std::size_t i = 0; i < store.size(); ++i) {
        rows.push_back(store.row(i));
    }
    return parseRows(rows, path);
}

} // namespace sky
