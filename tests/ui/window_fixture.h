// SPDX-License-Identifier: MIT
#pragma once

#include "core/tally.h"
#include "platform/clock.h"
#include "platform/locale_values.h"
#include "support/config_home.h"
#include "support/fake_clock.h"
#include "support/scoped_locale.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "window_driver.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace uitest {

// The Russian locale for the time of a test, the one before back afterwards.
class RussianLocale : public testsupport::ScopedLocale {
public:
    RussianLocale() : ScopedLocale(platform::readLocaleValues("ru_RU.UTF-8")) {}
};

// A settings file of the test's own, holding these lines (none when empty) before the main window
// reads it; the tests' common one back afterwards. A base of the fixture, so that it is in place
// before the window.
class SettingsBefore {
public:
    explicit SettingsBefore(const std::string& content) {
        if (!content.empty()) {
            std::filesystem::create_directories(config_.folder());
            testsupport::writeBytes(config_.file(), content);
        }
    }

    std::filesystem::path settingsFile() const { return config_.file(); }

private:
    testsupport::ConfigHome config_;
};

// A shown main window over a tally of its own, in a fresh current folder, on a fake clock
// standing at 12:34:56 on 5 March 2024 (or the start a derived fixture gives), with its timers
// ticking only when told.
class WindowTest : public testing::Test {
protected:
    // The chart is drawn on the window's surface, which exists once the window is exposed.
    explicit WindowTest(const platform::LocalTime& start = testsupport::at(2024, 3, 5, 12, 34, 56))
        : clock(start) {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // The number of lines in a log of the current folder.
    int lines(const std::string& fileName) const {
        const std::string bytes = testsupport::readBytes(folder / fileName);
        int count = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
             at = bytes.find("\r\n", at + 2)) {
            ++count;
        }
        return count;
    }
    // A Timer1 tick 55 ms after the previous one.
    void tickTimer1() {
        clock.advance(55);
        ticks.tick(form.Timer1);
    }

    static constexpr const char* registrationLog = "Log2024_3_5.vx.log";
    static constexpr const char* samplingLog = "202435.vx.log";
    static constexpr const char* daySummary = "DayLog2024_3_5.vx.log";
    static constexpr const char* journal = "Journal2024_3_5.csv";

    RussianLocale locale;
    testsupport::TempCurrentDir folder;
    testsupport::FakeClock clock;
    core::Tally tally;
    TForm1 form{tally};
    ManualTicks ticks{form};
};

inline bool redOnly(QRgb pixel) {
    return qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// Red alone, and no brighter than the night's brightest text, the toolkit's own controls too.
inline void expectNightPixels(const QImage& image, const char* what) {
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!redOnly(pixel) || qRed(pixel) > 150) {
                if (++wrong <= 3) {
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << pixel;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

} // namespace uitest
