// SPDX-License-Identifier: MIT
#pragma once

#include "sky/shower.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace sky {

// A row of a shower table that cannot be read: what() names the file, the line and the fault in
// Russian, english() the same in English.
class ShowerFileError : public std::runtime_error {
public:
    ShowerFileError(const std::string& russian, std::string english)
        : std::runtime_error(russian), english_(std::move(english)) {}

    const std::string& english() const { return english_; }

private:
    std::string english_;
};

// The columns of a shower table, the first line of its file, in this order:
// code,name_ru,name_en,iau,begin,peak,end,ra,dec,drift_ra,drift_dec,speed,rate,kind
// Angles are decimal degrees with a point; speed may be empty; rate is a whole ZHR, "var",
// "low", "medium" or "high"; kind "visual" or "radio". Empty lines and lines that begin with
// "#" are skipped.
extern const char* const showerFileHeader;

// The showers of a table's text, as the file `name` holds it (the name is for the messages).
// Throws ShowerFileError naming the file and the line of the first fault: a header that is not
// the one above, a row with another number of columns, a code that is not three capital Latin
// letters or that an earlier row has, an empty name, a number that is not one or is out of its
// range (solar longitudes and right ascension 0 to 360, declination -90 to 90, speed above 0),
// an unknown rate or kind.
ShowerTable parseShowerText(const std::string& text, const std::string& name);

// The error of a shower file that cannot be read, for the reason the system gives.
ShowerFileError unreadableShowerFile(const std::string& path, const std::string& reason);

// The showers of the file at the path. Throws ShowerFileError as above, and when the file
// cannot be read, with the reason.
ShowerTable readShowerFile(const std::string& path);

} // namespace sky
