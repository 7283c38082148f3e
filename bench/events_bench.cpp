// SPDX-License-Identifier: MIT
// The events window over a night of 1000 echoes of both counts and its kept sound (three hours at
// 11025 Hz beside the logs, as tests/support/kept_night makes it), on an offscreen screen:
// - from the window's opening to a usable list: the night read and matched, the list shown and
//   the pictures of the rows in view drawn from the kept sound; target 1 s;
// - from Enter to the first bytes of the clip at the sound device: the clip cut from the kept
//   sound and handed to ALSA, whose file plugin writes what it is given to a file in place of a
//   sound card (the clip's first period; a real card adds its own buffer); target 100 ms.
// Each 15 times; medians and minima.
#include "ratio_reporter.h"
#include "support/kept_night.h"
#include "support/temp_dir.h"
#include "ui/application.h"
#include "ui/events_window.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int runs = 15;
constexpr int echoes = 1000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bench::RatioReporter::Ratio medianAndMin(std::vector<double> values) {
    std::ranges::sort(values);
    return {values[values.size() / 2], values.front()};
}

long fileBytes(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

// A sound device of ALSA's file plugin that writes what it plays to `played`, and the settings
// that name it, in a HOME and a settings folder of their own.
void soundDeviceWriting(const fs::path& home, const std::string& played) {
    fs::create_directories(home / "config" / "radiometeor");
    std::ofstream(home / ".asoundrc") << "pcm.radiometeor_bench {\n  type file\n  slave.pcm null\n"
                                         "  file \""
                                      << played << "\"\n  format \"raw\"\n}\n";
    std::ofstream(home / "config" / "radiometeor" / "observ.inf")
        << "[audio]\r\ndevice=radiometeor_bench\r\n";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
}

// Lets the window draw what it has asked for.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::TempCurrentDir folder;
    const std::string played = (folder.path() / "played.raw").string();
    soundDeviceWriting(folder.path() / "home", played);
    platform::LocalTime date;
    date.year = 2027;
    date.month = 1;
    date.day = 3;
    testsupport::writeKeptNight(".", date, echoes);
    ui::Application app(argc, argv);

    std::vector<double> opening;
    std::vector<double> clip;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        ui::EventsWindow window(nullptr);
        window.showNight(date);
        window.show();
        // Usable: the rows in view painted, and their pictures drawn.
        while (window.model->drawPictures(0) == 0) {
            QCoreApplication::processEvents();
        }
        while (window.model->drawPictures(0) > 0) {
            QCoreApplication::processEvents();
        }
        settle();
        opening.push_back(secondsSince(start));
        if (window.model->rowCount() != echoes) {
            std::fprintf(stderr, "%d echoes listed, not %d\n", window.model->rowCount(), echoes);
            return 1;
        }
        // An echo in the middle of the night, whose clip lies in its second hour file.
        window.list->selectRow(echoes / 2 + run);
        fs::remove(played);
        const Clock::time_point key = Clock::now();
        QTest::keyClick(window.list, Qt::Key_Return);
        while (fileBytes(played) == 0) {
            if (secondsSince(key) > 5) {
                std::fputs("the clip never reached the sound device\n", stderr);
                return 1;
            }
        }
        clip.push_back(secondsSince(key) * 1000);
    }
    const bool opened = bench::RatioReporter::figure("events window, 1000 echoes to a usable list, s",
                                                     medianAndMin(opening), "<=", 1.0);
    bench::RatioReporter::floor("events window, 1000 echoes to a usable list, s",
                                "the night's files read, matched and the pictures in view drawn");
    const bool quick = bench::RatioReporter::figure("events window, Enter to the clip's first bytes, ms",
                                                      medianAndMin(clip), "<=", 100.0);
    bench::RatioReporter::floor("events window, Enter to the clip's first bytes, ms",
                                "ALSA's file plugin in place of a sound card");
    return opened && quick ? 0 : 1;
}
