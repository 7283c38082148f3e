// SPDX-License-Identifier: MIT
#pragma once

#include "platform/locale_values.h"
#include "report/command/report.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace reporttest {

using Args = std::vector<std::string>;

inline const std::filesystem::path fixtures = REPORT_FIXTURES;
inline const std::filesystem::path october = fixtures / "october2026";

inline Args with(Args arguments, const Args& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Runs the command in a fresh current folder holding "out/" and the logs given, under the
// locale values with ":" and "am"/"pm".
class ReportRun : public testing::Test {
protected:
    ReportRun() {
        std::filesystem::create_directory(dir / "out");
        std::filesystem::create_directory(dir / "logs");
    }

    int run(const Args& arguments) {
        out.str({});
        err.str({});
        return report::runReport(arguments, out, err);
    }
    std::string written(const std::string& name) const {
        return testsupport::readBytes(dir / "out" / name);
    }
    std::vector<std::string> outputNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }
    void writeLog(const std::string& name, const std::string& lines) const {
        testsupport::writeBytes(dir / "logs" / name, lines);
    }

    testsupport::TempCurrentDir dir;
    std::ostringstream out;
    std::ostringstream err;

private:
    testsupport::ScopedLocale locale_{platform::LocaleValues{}};
};

inline const std::filesystem::path december = fixtures / "december2026";

inline const Args decemberArguments{
    "--month", "2026-12", "--logs",        "logs",       "--out",
    "out",     "--tz",    "Europe/Moscow", "--settings", (october / "observ.inf").string()};

// A report of December 2026 in Moscow time, UT+3 all year round, written in January.
class DecemberRun : public ReportRun {
protected:
    int runDecember(const Args& more = {}) { return run(with(decemberArguments, more)); }

    testsupport::FakeClock clock{testsupport::at(2027, 1, 3, 12, 0)};
};

} // namespace reporttest
