// Reading a 100 MB log of clock-text lines into ListBox1 of an offscreen main window (through
// openObservation, up to the list's first showing), against `wc -l` on the same file: the floor
// of reading it once. Each reading runs in a fresh process of its own (this program started
// again with --read), which tells its time and its peak resident memory (VmHWM) just before
// and after the reading; the memory figure is the reading's own peak, after less before.
// Figures: time / floor, and the reading's peak memory / the file's size.
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long fileBytes = 100'000'000;
constexpr int runs = 3;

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

// Ten bytes a line: the clock text of one second after another, and CR LF.
void writeLog(const std::string& name) {
    std::ofstream out(name, std::ios::binary);
    char line[16];
    for (long i = 0; i < fileBytes / 10; ++i) {
        const long second = i % 86400;
        std::snprintf(line, sizeof line, "%02ld:%02ld:%02ld\r\n", second / 3600, second / 60 % 60,
                      second % 60);
        out.write(line, 10);
    }
}

// Runs the program and waits for it; its standard output goes to the named file.
double timedRun(const char* program, char* const* args, const std::string& output) {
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

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") {
        return readIntoList(argc, argv, argv[2]);
    }
    const testsupport::TempDir folder;
    const std::string log = (folder / "big.vx.log").string();
    const std::string output = (folder / "output").string();
    writeLog(log);

    char wc[] = "wc";
    char lines[] = "-l";
    char* const wcArgs[] = {wc, lines, const_cast<char*>(log.c_str()), nullptr};
    char read[] = "--read";
    char* const readArgs[] = {argv[0], read, const_cast<char*>(log.c_str()), nullptr};

    double floor = 1e9;
    double reading = 1e9;
    long ownPeak = -1;
    long wholePeak = -1;
    long rows = 0;
    timedRun("wc", wcArgs, output); // the file into the page cache
    for (int i = 0; i < runs; ++i) {
        floor = std::min(floor, timedRun("wc", wcArgs, output));
        timedRun(argv[0], readArgs, output);
        std::ifstream result(output);
        double seconds = 0;
        long before = 0;
        long after = 0;
        result >> seconds >> before >> after >> rows;
        reading = std::min(reading, seconds);
        ownPeak = ownPeak < 0 ? after - before : std::min(ownPeak, after - before);
        wholePeak = wholePeak < 0 ? after : std::min(wholePeak, after);
    }
    const double megabytes = static_cast<double>(fileBytes) / 1e6;
    std::printf("file: %.0f MB, %ld rows; wc -l %.1f ms, reading into ListBox1 %.1f ms\n",
                megabytes, rows, floor * 1e3, reading * 1e3);
    std::printf("peak memory: reading's own %.1f MB, whole process %.1f MB\n",
                static_cast<double>(ownPeak) * 1024 / 1e6,
                static_cast<double>(wholePeak) * 1024 / 1e6);
    const double fileKilobytes = static_cast<double>(fileBytes) / 1024;
    const bool timeOk =
        bench::RatioReporter::figure("viewer: reading time / wc -l", reading / floor, "<=", 10);
    const bool memoryOk =
        bench::RatioReporter::figure("viewer: reading's peak memory / file size",
                                     static_cast<double>(ownPeak) / fileKilobytes, "<=", 2.5);
    bench::RatioReporter::info("viewer: whole process peak / file size",
                               static_cast<double>(wholePeak) / fileKilobytes);
    return timeOk && memoryOk ? 0 : 1;
}
