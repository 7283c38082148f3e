// SPDX-License-Identifier: MIT
// The text of an observer's shower table. It is read whole or refused with a ShowerFileError
// that names the file and a line of the text; every shower read keeps to the columns' ranges,
// and its row written out again reads back as the same shower.
#include "sky/shower_file.h"
#include "target_support.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace {

// Fixed notation, as the reader takes it, with the digits that read back as the same value.
std::string number(double value) {
    char text[512];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    fuzz::check(written.ec == std::errc());
    return std::string(text, written.ptr);
}

std::string rowText(const sky::Shower& s) {
    return s.code + "," + s.russianName + "," + s.englishName + "," + std::to_string(s.iauNumber) +
           "," + number(s.beginLongitude) + "," + number(s.peakLongitude) + "," +
           number(s.endLongitude) + "," + number(s.rightAscension) + "," + number(s.declination) +
           "," + number(s.driftRightAscension) + "," + number(s.driftDeclination) + "," +
           (s.speed ? number(*s.speed) : "") + "," + sky::rateText(s.rate) + "," +
           (s.kind == sky::ShowerKind::visual ? "visual" : "radio");
}

bool inside(double value, double least, double most) {
    return value >= least && value <= most;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sky::ShowerTable table;
    try {
        table = sky::parseShowerText(text, "f.csv");
    } catch (const sky::ShowerFileError& error) {
        fuzz::check(std::string(error.what()).starts_with("f.csv, строка "));
        fuzz::check(error.english().starts_with("f.csv, line "));
        return 0;
    }
    std::string again = std::string(sky::showerFileHeader) + "\n";
    for (const sky::Shower& s : table) {
        fuzz::check(s.code.size() == 3 && !s.russianName.empty() && !s.englishName.empty());
        fuzz::check(inside(s.beginLongitude, 0, 360) && inside(s.endLongitude, 0, 360));
        fuzz::check(sky::isActiveAt(s, s.peakLongitude));
        fuzz::check(inside(s.rightAscension, 0, 360) && inside(s.declination, -90, 90));
        fuzz::check(!s.speed || inside(*s.speed, 1, 100));
        again += rowText(s) + "\n";
    }
    fuzz::check(sky::parseShowerText(again, "again.csv") == table);
    return 0;
}
