// SPDX-License-Identifier: MIT
#include "report/station/observer_code.h"

#include "report/report_errors.h"

#include <gtest/gtest.h>

namespace {

struct LatinCase {
    const char* russian;
    const char* latin;
};

class LatinLettersTest : public testing::TestWithParam<LatinCase> {};

TEST_P(LatinLettersTest, FollowTheTable) {
    EXPECT_EQ(report::latinLetters(GetParam().russian), GetParam().latin) << GetParam().russian;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LatinLettersTest,
    testing::Values(
        // Every letter of the alphabet once at least.
        LatinCase{"Съешь же ещё этих мягких французских булок, да выпей чаю",
                  "Sesh zhe eshche etikh myagkikh frantsuzskikh bulok, da vypey chayu"},
        LatinCase{"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "ABVGDEEZhZIYKLMNOPRSTUFKhTsChShShchYEYuYa"},
        LatinCase{"Кевзор-4", "Kevzor-4"}, LatinCase{"Smith 2", "Smith 2"},
        LatinCase{"東京", "東京"}, LatinCase{"", ""}));

struct CodeCase {
    const char* name;
    const char* code; // nullptr: no code
};

class ObserverCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ObserverCodeTest, IsTheFirstWordInLatinLetters) {
    const CodeCase& c = GetParam();
    if (c.code != nullptr) {
        EXPECT_EQ(report::observerCode(c.name), c.code) << c.name;
        return;
    }
    try {
        const std::string code = report::observerCode(c.name);
        ADD_FAILURE() << c.name << " gave " << code;
    } catch (const report::ReportError& e) {
        EXPECT_EQ(std::string(e.what()), "the observer's name \"" + std::string(c.name) +
                                             "\" gives no code for the file names; give one "
                                             "with --observer");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ObserverCodeTest,
                         testing::Values(CodeCase{"Кевзор-4", "Kevzor-4"},
                                         CodeCase{"Кевзор-4 Москва", "Kevzor-4"},
                                         CodeCase{"  Щукин\tИ.", "Shchukin"},
                                         CodeCase{"Юлия Ёжикова", "Yuliya"},
                                         CodeCase{"Smith_2.b", "Smith_2.b"}, CodeCase{"", nullptr},
                                         CodeCase{"   ", nullptr}, CodeCase{"Иванов, И.", nullptr},
                                         CodeCase{"東京", nullptr}, CodeCase{"a/b", nullptr}));

} // namespace
