// SPDX-License-Identifier: MIT
#include "report/station/observer_code.h"

#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/wording.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace report {
namespace {

// The small letters а to я in alphabet order, then ё.
constexpr std::array<const char*, 33> latinOfSmall{
    "a", "b", "v", "g", "d",  "e",  "zh", "z",  "i",    "y", "k", "l", "m", "n",  "o",  "p", "r",
    "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya", "e"};

// Unicode places the 32 letters from а to я in one unbroken run, small and capital alike, but ё
// outside it. That is why ё has constants of its own and the last place in the table.
constexpr char32_t smallA = 0x430;   // а
constexpr char32_t capitalA = 0x410; // А
constexpr char32_t smallYo = 0x451;  // ё
constexpr char32_t capitalYo = 0x401;

// The Latin text of a Russian letter, with whether it is a capital; nothing for other
// characters.
std::pair<const char*, bool> latinOf(char32_t c) {
    // The distance from the first letter is the index in the table: ж is 0x436, 6 places after
    // 0x430, and gives "zh".
    if (c >= smallA && c < smallA + 32) {
        return {latinOfSmall[c - smallA], false};
    }
    if (c >= capitalA && c < capitalA + 32) {
        return {latinOfSmall[c - capitalA], true};
    }
    if (c == smallYo || c == capitalYo) {
        return {latinOfSmall[32], c == capitalYo};
    }
    // A null pointer means "not a Russian letter, keep it", unlike the empty text of ъ and ь,
    // which means "drop it".
    return {nullptr, false};
}

// Decodes the two-byte UTF-8 sequence at text[i] (Cyrillic lies there); 0 when it is not one.
char32_t twoByteCharacter(std::string_view text, std::size_t i) {
    // Made unsigned because char may be signed, and the bit tests below need the plain byte value.
    const auto lead = static_cast<unsigned char>(text[i]);
    // Turns away ASCII, the lead bytes of longer sequences and a lead byte that ends the text, so
    // text[i + 1] is not read past the end.
    if (i + 1 >= text.size() || (lead & 0xE0) != 0xC0) {
        return 0;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if ((trail & 0xC0) != 0x80) {
        return 0;
    }
    // Five bits of the lead and six of the trail: D0 96 gives 0x10 << 6 | 0x16 = 0x416, the letter
    // Ж.
    return static_cast<char32_t>((lead & 0x1F) << 6 | (trail & 0x3F));
}

bool isCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

} // namespace

std::string latinLetters(std::string_view utf8) {
    std::string out;
    // Goes byte by byte. Characters of other scripts are copied one byte at a time and come out
    // whole, since a continuation byte is never taken for a lead.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto [latin, capital] = latinOf(twoByteCharacter(utf8, i));
        if (latin == nullptr) {
            out += utf8[i];
            continue;
        }
        std::string letters = latin;
        // Ъ and Ь are capitals with an empty text, which has no first letter to raise.
        if (capital && !letters.empty()) {
            letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[0])));
        }
        out += letters;
        ++i; // the second byte of the letter
    }
    return out;
}

bool isObserverCode(std::string_view text) {
    // all_of is true for an empty text, hence the separate test.
    return !text.empty() && std::ranges::all_of(text, isCodeCharacter);
}

std::string observerCode(std::string_view observerName) {
    const std::size_t start = observerName.find_first_not_of(" \t");
    // When no blank follows the word, the length comes out larger than what is left and substr
    // stops at the end. For "  Иван Петров" the word starts at byte 2 and the blank is at byte 10,
    // so 8 bytes are taken: "Иван", later "Ivan".
    const std::string_view word =
        start == std::string_view::npos
            ? std::string_view()
            : observerName.substr(start, observerName.find_first_of(" \t", start) - start);
    std::string code = latinLetters(word);
    // Tested after the change to Latin letters, or every Russian name would fail. Letters of other
    // scripts are still non-ASCII bytes here and are refused, as is a word of ъ and ь alone, which
    // has become empty.
    if (!isObserverCode(code)) {
        throw ReportError(say({"the observer's name \"%1\" gives no code for the file names; give "
                               "one with --observer",
                               "из имени наблюдателя «%1» не получается код для имён файлов; "
                               "задайте его в «Обсерватория» → «Станция RMOB...» или --observer"},
                              {platform::shownText(observerName)}));
    }
    return code;
}

} // namespace report
