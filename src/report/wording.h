// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace report {

// The language of the report's messages, one for the process: the running program's observer
// reads Russian (the program sets it at start); the command follows its locale. English until set.
enum class Language { english, russian };

void setLanguage(Language language);
Language language();

// Russian when the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names a
// Russian locale (ru, ru_RU.UTF-8, ru_UA…), else English: the language of the command's messages.
Language environmentLanguage();

namespace detail {

// The values %1 … %9 that a text names, as bits.
consteval unsigned valueMarks(const char* text) {
    unsigned marks = 0;
    for (; *text != '\0'; ++text) {
        if (text[0] == '%' && text[1] >= '1' && text[1] <= '9') {
            marks |= 1U << (text[1] - '1');
        }
    }
    return marks;
}

} // namespace detail

// One message in both languages, %1 … %9 standing for its values. The compiler refuses a
// wording whose two texts do not name the same values.
class Wording {
public:
    consteval Wording(const char* english, const char* russian)
        : english_(english), russian_(russian) {
        if (detail::valueMarks(english) != detail::valueMarks(russian)) {
            throw "the English and the Russian text name different values";
        }
    }

    const char* english() const { return english_; }
    const char* russian() const { return russian_; }

private:
    const char* english_;
    const char* russian_;
};

// The wording in the language in force with its values in place.
std::string say(const Wording& wording, std::initializer_list<std::string_view> values = {});

} // namespace report
