// SPDX-License-Identifier: MIT
// Reading a log of clock-text lines, of 100 MB and of 200 MB, written at once, into ListBox1 of an
// offscreen main window (through openObservation, up to the list's first showing), against
// `wc -l` on the same file in the same state of the page cache: the floor of reading it once. Each
// reading runs in a fresh process of its own (this program started again with --read), which tells
// its time and its peak resident memory (VmHWM) just before and after the reading; the memory
// figure is the reading's own peak, after less before. Five readings and five runs of wc a size,
// alternately; medians and minima. Figures, for each size: time / floor, and the reading's peak
// memory / the file's size; and how time and memory grow from 100 MB to 200 MB.
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int runs = 5;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Ten bytes a line: the clock text of one second after another, and CR LF. The file is written
// with one write of all its bytes and synced, so that the floor and the reading both meet the
// page cache as a file written at once leaves it, its pages clean (a file written ten bytes a
// write takes `wc -l` about twice as long to read, the same bytes).
void writeLog(const std::string& name, long fileBytes) {
    std::string bytes(static_cast<std::size_t>(fileBytes / 10 * 10), '\0');
    for (long i = 0; i < fileBytes / 10; ++i) {
        const long second = i % 86400;
        char line[16];
        std::snprintf(line, sizeof line, "%02ld:%02ld:%02ld\r\n", second / 3600, second / 60 % 60,
                      second % 60);
        std::memcpy(bytes.data() + i * 10, line, 10);
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t written = 0;
    while (fd >= 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (fd < 0 || written != bytes.size() || ::fdatasync(fd) != 0 || ::close(fd) != 0) {
        std::fprintf(stderr, "viewer_bench: cannot write %s\n", name.c_str());
        std::exit(2);
    }
}

// Runs the program and waits for it; its standard output goes to the named file.
double timedRun(const char* program, char* const* args, const std::string& output) {
    // Whatever is buffered would be written again by the child.
    std::fflush(stdout);
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen(output.c_str(), "w", stdout) == nullptr) {
            std::_Exit(126);
        }
        execvp(program, args);
        std::_Exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "viewer_bench: %s failed\n", program);
        std::exit(2);
    }
    return seconds;
}

// The child: an offscreen main window that reads the file into its list.
int readIntoList(int argc, char** argv, const char* file) {
    const testsupport::TempDir configHome;
    ::setenv("XDG_CONFIG_HOME", configHome.path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window keeps its journal of the day in the working folder.
    std::filesystem::current_path(configHome.path());
    ui::Application app(argc, argv);
    TForm1 window;
    window.show();
    QCoreApplication::processEvents();
    const long before = peakKilobytes();
    const Clock::time_point start = Clock::now();
    openObservation(QString::fromLocal8Bit(file));
    QCoreApplication::processEvents();
    const double seconds = secondsSince(start);
    const long after = peakKilobytes();
    std::printf("%.6f %ld %ld %d\n", seconds, before, after, window.ListBox1->model()->rowCount());
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double least(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Of runs made in pairs, one of a and one of b in turn: the median of the pairs' ratios, and the
// ratio of the least of each.
bench::RatioReporter::Ratio ratio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        pairs.push_back(a[i] / b[i]);
    }
    return {median(pairs), least(a) / least(b)};
}

bench::RatioReporter::Ratio over(const std::vector<double>& a, double b) {
    return {median(a) / b, least(a) / b};
}

struct Readings {
    std::vector<double> floor;     // seconds of wc -l
    std::vector<double> seconds;   // of the reading
    std::vector<double> ownPeak;   // kB: the reading's own
    std::vector<double> wholePeak; // kB: the whole process's
    long rows = 0;
};

Readings measure(const char* self, const std::string& log, const std::string& output) {
    char wc[] = "wc";
    char lines[] = "-l";
    char* const wcArgs[] = {wc, lines, const_cast<char*>(log.c_str()), nullptr};
    char read[] = "--read";
    char* const readArgs[] = {const_cast<char*>(self), read, const_cast<char*>(log.c_str()),
                              nullptr};
    Readings r;
    timedRun("wc", wcArgs, output); // the file into the page cache
    for (int i = 0; i < runs; ++i) {
        r.floor.push_back(timedRun("wc", wcArgs, output));
        timedRun(self, readArgs, output);
        std::ifstream result(output);
        double seconds = 0;
        long before = 0;
        long after = 0;
        result >> seconds >> before >> after >> r.rows;
        r.seconds.push_back(seconds);
        r.ownPeak.push_back(static_cast<double>(after - before));
        r.wholePeak.push_back(static_cast<double>(after));
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") {
        return readIntoList(argc, argv, argv[2]);
    }
    const testsupport::TempDir folder;
    const std::string output = (folder / "output").string();
    bool ok = true;
    std::vector<Readings> bySize;
    for (const long megabytes : {100, 200}) {
        const long fileBytes = megabytes * 1'000'000;
        const std::string log = (folder / "big.vx.log").string();
        writeLog(log, fileBytes);
        const Readings r = measure(argv[0], log, output);
        std::filesystem::remove(log);
        std::printf("file: %ld MB, %ld rows; wc -l %.1f ms, reading into ListBox1 %.1f ms "
                    "(medians)\n",
                    megabytes, r.rows, median(r.floor) * 1e3, median(r.seconds) * 1e3);
        std::printf("peak memory: reading's own %.1f MB, whole process %.1f MB (medians)\n",
                    median(r.ownPeak) * 1024 / 1e6, median(r.wholePeak) * 1024 / 1e6);
        const std::string size = " (" + std::to_string(megabytes) + " MB)";
        const double fileKilobytes = static_cast<double>(fileBytes) / 1024;
        char floor[160];
        std::snprintf(floor, sizeof floor,
                      "wc -l %.1f ms (min %.1f) against the reading's %.1f ms (min %.1f), the same "
                      "file written at once, in the page cache",
                      median(r.floor) * 1e3, least(r.floor) * 1e3, median(r.seconds) * 1e3,
                      least(r.seconds) * 1e3);
        bench::RatioReporter::floor("viewer: reading time / wc -l" + size, floor);
        std::snprintf(floor, sizeof floor, "the file %.1f MB against the reading's own %.1f MB",
                      static_cast<double>(fileBytes) / 1e6, median(r.ownPeak) * 1024 / 1e6);
        bench::RatioReporter::floor("viewer: reading's peak memory / file" + size, floor);
        std::snprintf(floor, sizeof floor, "the file %.1f MB against the whole process's %.1f MB",
                      static_cast<double>(fileBytes) / 1e6, median(r.wholePeak) * 1024 / 1e6);
        bench::RatioReporter::floor("viewer: whole process peak / file" + size, floor);
        ok &= bench::RatioReporter::figure("viewer: reading time / wc -l" + size,
                                           ratio(r.seconds, r.floor), "<=", 4);
        ok &= bench::RatioReporter::figure("viewer: reading's peak memory / file" + size,
                                           over(r.ownPeak, fileKilobytes), "<=", 1);
        bench::RatioReporter::info("viewer: whole process peak / file" + size,
                                   over(r.wholePeak, fileKilobytes));
        bySize.push_back(r);
    }
    // Twice the file: twice the time and memory when they grow with it and no faster.
    bench::RatioReporter::info("viewer: reading time, 200 MB / 100 MB",
                               ratio(bySize[1].seconds, bySize[0].seconds));
    bench::RatioReporter::info("viewer: wc -l, 200 MB / 100 MB",
                               ratio(bySize[1].floor, bySize[0].floor));
    bench::RatioReporter::info("viewer: reading's peak memory, 200 MB / 100 MB",
                               ratio(bySize[1].ownPeak, bySize[0].ownPeak));
    return ok ? 0 : 1;
}
