// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A text that is not a number of the expected form; the message names the text.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be opened, created or written; the message names the file and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be opened or read for viewing; the message is the class of the cause,
// "I/O error <number>" when it is none of the named ones.
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A time zone name that names no zone.
class ZoneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A row that a list of rows cannot take.
class InsertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
