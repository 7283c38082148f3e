// SPDX-License-Identifier: MIT
// Start-up time and peak memory of a program under X, seen from outside: launches it, watches
// one screen column until a colour (the grey of the chart field, RGB 200,200,200, say) shows
// there in a run of at least ten pixels, then lets it run a second more and reads its peak
// resident memory (VmHWM). Nothing in the program is needed for it.
// Usage: startup_probe RRGGBB COLUMN TOP BOTTOM PROGRAM [ARGS...]
// Prints "startup_ms=<milliseconds> peak_kb=<kilobytes>"; exits 1 when the colour never shows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int run = 10;

struct Watch {
    unsigned long colour;
    int column;
    int top;
    int bottom;
};

bool shows(Display* display, const Watch& w) {
    XImage* strip = XGetImage(display, DefaultRootWindow(display), w.column, w.top, 1,
                              static_cast<unsigned>(w.bottom - w.top), AllPlanes, ZPixmap);
    if (strip == nullptr) {
        return false;
    }
    int seen = 0;
    for (int y = 0; y < w.bottom - w.top && seen < run; ++y) {
        seen = (XGetPixel(strip, 0, y) & 0xffffff) == w.colour ? seen + 1 : 0;
    }
    XDestroyImage(strip);
    return seen >= run;
}

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: startup_probe RRGGBB COLUMN TOP BOTTOM PROGRAM [ARGS...]\n");
        return 2;
    }
    const Watch watch{std::strtoul(argv[1], nullptr, 16), std::atoi(argv[2]), std::atoi(argv[3]),
                      std::atoi(argv[4])};
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || shows(display, watch)) {
        std::fprintf(stderr, "startup_probe: no X display, or the colour is there already\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point launched = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[5], argv + 5);
        std::_Exit(127);
    }
    // Polled every millisecond, so that the X server is left to serve the program.
    bool shown = false;
    bool running = true;
    while (!shown && running && Clock::now() - launched < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shown = shows(display, watch);
        running = waitpid(pid, nullptr, WNOHANG) == 0;
    }
    const std::chrono::duration<double, std::milli> startup = Clock::now() - launched;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long peak = peakKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    if (!shown) {
        std::fprintf(stderr, "startup_probe: %s never showed the colour\n", argv[5]);
        return 1;
    }
    std::printf("startup_ms=%.1f peak_kb=%ld\n", startup.count(), peak);
    return 0;
}
