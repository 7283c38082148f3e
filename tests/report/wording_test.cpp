// SPDX-License-Identifier: MIT
// The report's messages in the language of their reader: the command's by its locale, the
// program's in Russian; and what the first start lacks, named as the observatory dialog names it.

#include "command_line/faults.h"
#include "report/command/options.h"
#include "report/report_errors.h"
#include "report/station/observatory.h"
#include "report/wording.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using report::Language;

// The language of the test set for one test, English again afterwards.
class Speaking {
public:
    explicit Speaking(Language language) { report::setLanguage(language); }
    ~Speaking() { report::setLanguage(Language::english); }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

// The three variables set as given (nullptr: unset) for one test, put back afterwards.
class Environment {
public:
    Environment(const char* all, const char* messages, const char* lang) {
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct LocaleCase {
    const char* all;
    const char* messages;
    const char* lang;
    Language language;
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    const auto shown = [](const char* v) { return v ? std::string(v) : std::string("(unset)"); };
    *os << "LC_ALL=" << shown(c.all) << " LC_MESSAGES=" << shown(c.messages)
        << " LANG=" << shown(c.lang);
}

class EnvironmentLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(EnvironmentLanguage, FollowsTheFirstVariableSetAsTheCLibraryDoes) {
    const LocaleCase& c = GetParam();
    const Environment environment(c.all, c.messages, c.lang);
    EXPECT_EQ(report::environmentLanguage(), c.language);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, EnvironmentLanguage,
    testing::Values(LocaleCase{nullptr, nullptr, "ru_RU.UTF-8", Language::russian},
                    LocaleCase{nullptr, nullptr, "ru", Language::russian},
                    LocaleCase{nullptr, nullptr, "ru_UA.UTF-8", Language::russian},
                    LocaleCase{nullptr, nullptr, "ru_RU@euro", Language::russian},
                    LocaleCase{nullptr, "ru_RU.UTF-8", "en_US.UTF-8", Language::russian},
                    LocaleCase{"ru_RU.UTF-8", "en_US.UTF-8", "C", Language::russian},
                    LocaleCase{"", "", "ru_RU.UTF-8", Language::russian},
                    // Not Russian.
                    LocaleCase{nullptr, nullptr, nullptr, Language::english},
                    LocaleCase{nullptr, nullptr, "C", Language::english},
                    LocaleCase{nullptr, nullptr, "C.UTF-8", Language::english},
                    LocaleCase{nullptr, nullptr, "en_US.UTF-8", Language::english},
                    LocaleCase{nullptr, nullptr, "rus", Language::english},
                    LocaleCase{nullptr, nullptr, "run_XX", Language::english},
                    LocaleCase{"en_GB.UTF-8", nullptr, "ru_RU.UTF-8", Language::english},
                    LocaleCase{nullptr, "de_DE.UTF-8", "ru_RU.UTF-8", Language::english}));

TEST(Say, PutsEachValueInPlaceInTheLanguageInForce) {
    constexpr report::Wording wording{"%2 then %1, 100%", "сначала %2, потом %1, 100%"};
    EXPECT_EQ(report::say(wording, {"one", "two"}), "two then one, 100%");
    const Speaking russian(Language::russian);
    EXPECT_EQ(report::say(wording, {"%2", "два"}), "сначала два, потом %2, 100%")
        << "a value is put in as it is, never read for marks";
}

TEST(Say, CommandLineFaultsInRussian) {
    const Speaking russian(Language::russian);
    const auto refusal = [](const std::vector<std::string>& arguments) {
        try {
            report::parseOptions(arguments);
        } catch (const command_line::OptionError& e) {
            return std::string(e.what());
        }
        return std::string("taken");
    };
    EXPECT_EQ(refusal({"--month", "2026-13"}),
              "--month ждёт ГГГГ-ММ, например 2026-10, а не «2026-13»");
    EXPECT_EQ(refusal({"--month", "2026-10", "--bogus"}),
              "неизвестный параметр «--bogus» (см. --help)");
    EXPECT_EQ(refusal({"--month", "2026-10", "--user", "a@b"}),
              "--user ждёт имя пользователя без «:» и «@», а не «a@b»");
}

std::vector<std::string> gapFields(const std::vector<report::ObservatoryGap>& gaps) {
    std::vector<std::string> fields;
    for (const report::ObservatoryGap& gap : gaps) {
        fields.emplace_back(gap.field);
    }
    return fields;
}

struct GapCase {
    const char* what;
    const char* settings; // nullptr: no file
    std::vector<std::string> fields;
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.what;
}

class ObservatoryGaps : public testing::TestWithParam<GapCase> {};

TEST_P(ObservatoryGaps, NameTheDialogsFieldsStillToFill) {
    const testsupport::TempDir home;
    const testsupport::ConfigHome config(home.path());
    if (GetParam().settings != nullptr) {
        std::filesystem::create_directories(config.folder());
        testsupport::writeBytes(config.file(), GetParam().settings);
    }
    EXPECT_EQ(gapFields(report::observatoryGaps("observ.inf")), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, ObservatoryGaps,
    testing::Values(
        GapCase{"no settings yet", nullptr, {"Наблюдатель", "Название места", "Долгота", "Широта"}},
        GapCase{"the dialog saved untouched",
                "[observatory]\nalt=0\nlong=55\nlat=55\nname=Название места\n"
                "observer=Наблюдатель\n",
                {"Наблюдатель", "Название места"}},
        GapCase{"an empty place",
                "[observatory]\nlong=37\nlat=55\nname=\nobserver=Иванов\n",
                {"Название места"}},
        GapCase{
            "a station", "[observatory]\nlong=37\nlat=55\nname=Москва\nobserver=Иванов\n", {}}));

TEST(ObservatoryRefusal, InRussianNamesTheFieldsAndTheDialog) {
    const testsupport::TempDir home;
    const testsupport::ConfigHome config(home.path());
    std::filesystem::create_directories(config.folder());
    testsupport::writeBytes(config.file(),
                            "[observatory]\nlong=55\nlat=55\nname=\nobserver=Наблюдатель\n");
    const Speaking russian(Language::russian);
    try {
        report::readObservatory("observ.inf", {});
        FAIL() << "the dialog's hint taken for an observer";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(std::string(e.what()),
                  config.file().string() +
                      ": в разделе «observatory» нет данных станции: в поле «Наблюдатель» "
                      "осталась подсказка «Наблюдатель», поле «Название места» пусто; введите их "
                      "в radiometeor: «Обсерватория» → «Ввести данные» или укажите --settings "
                      "ФАЙЛ");
    }
}

} // namespace
