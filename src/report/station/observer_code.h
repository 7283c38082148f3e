// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace report {

// The text with its Russian letters written in Latin ones by a fixed table (ж zh, х kh, ц ts,
// ч ch, ш sh, щ shch, ю yu, я ya, й y, ё e, ъ and ь dropped; a capital gives a capital first
// letter: Щ Shch); every other character stays as it is.
std::string latinLetters(std::string_view utf8);

// Latin letters, digits, "-", "_" and "." only, at least one: safe at the front of a file name.
bool isObserverCode(std::string_view text);

// The first word of the observer's name in Latin letters: "Кевзор-4" gives "Kevzor-4".
// Throws ReportError when that is no code (an empty name, other scripts, punctuation).
std::string observerCode(std::string_view observerName);

} // namespace report
