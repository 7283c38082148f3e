#include "report/observatory.h"

#include "report/report_errors.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct DegreesCase {
    const char* stored;              // "long" as the settings hold it
    const char* separator;           // the report's locale
    std::optional<double> longitude; // nothing: refused
};

void PrintTo(const DegreesCase& c, std::ostream* os) {
    *os << "'" << c.stored << "' under '" << c.separator << "'";
}

class ObservatoryDegreesTest : public testing::TestWithParam<DegreesCase> {};

// The main program writes the text as typed under its locale; the report may run under another.
TEST_P(ObservatoryDegreesTest, TakesEitherSeparatorWhateverTheLocale) {
    const DegreesCase& c = GetParam();
    const testsupport::TempDir dir;
    const std::string settings = (dir / "observ.inf").string();
    testsupport::writeBytes(settings, "[observatory]\nlong=" + std::string(c.stored) + "\n");
    platform::LocaleValues locale;
    locale.decimalSeparator = c.separator;
    if (c.longitude) {
        EXPECT_DOUBLE_EQ(report::readObservatory(settings, locale).longitude, *c.longitude);
    } else {
        try {
            report::readObservatory(settings, locale);
            ADD_FAILURE() << c.stored << " was taken";
        } catch (const report::ReportError& e) {
            EXPECT_EQ(std::string(e.what()), settings + ", \"long\" of \"observatory\": '" +
                                                 c.stored +
                                                 "' is not a valid floating point value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ObservatoryDegreesTest,
    testing::Values(DegreesCase{"37,6175", ".", 37.6175}, DegreesCase{"37,6175", ",", 37.6175},
                    DegreesCase{"37.6175", ".", 37.6175}, DegreesCase{"37.6175", ",", 37.6175},
                    DegreesCase{"-35,9", "٫", -35.9}, DegreesCase{"37٫5", "٫", 37.5},
                    DegreesCase{"37", ",", 37}, DegreesCase{"37,5,1", ".", std::nullopt},
                    DegreesCase{"37,5.1", ",", std::nullopt},
                    DegreesCase{"37°35'", ",", std::nullopt}));

} // namespace
