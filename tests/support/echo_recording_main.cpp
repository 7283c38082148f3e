// SPDX-License-Identifier: MIT
// Writes receiver audio with echoes to standard output, raw 16-bit little-endian mono at 48 kHz,
// for the X session tests that feed it to the program through ALSA's file plugin:
//   echo_recording SECONDS [--paced]
// --paced writes it as fast as it would play, so a capture reading it keeps real time.

#include "support/echo_signal.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: echo_recording SECONDS [--paced]\n", stderr);
        return 2;
    }
    const double seconds = std::stod(argv[1]);
    const bool paced = argc > 2 && std::strcmp(argv[2], "--paced") == 0;
    constexpr double rate = 48000;
    testsupport::EchoSignal signal(rate, 0.02, 7);
    // An echo every four seconds from the second on, their tones a little apart, from 10 to
    // 19 dB, every third one long and fading; a click between two of them now and then.
    int n = 0;
    for (double start = 2; start < seconds; start += 4, ++n) {
        testsupport::ToneEcho echo{start, 900 + 60.0 * (n % 5), 10 + 3.0 * (n % 4), 0.25};
        if (n % 3 == 2) {
            echo.length = 2.5;
        }
        signal.add(echo);
        if (n % 3 == 0) {
            signal.add(testsupport::Click{start + 2, 0.5});
        }
    }
    constexpr double block = 0.1;
    const auto begun = std::chrono::steady_clock::now();
    for (double done = 0; done < seconds; done += block) {
        const std::vector<std::int16_t> pcm = signal.pcm16(block);
        // A block is there once it has been heard, as from a sound card; never before.
        if (paced) {
            std::this_thread::sleep_until(begun + std::chrono::duration<double>(done + block));
        }
        // In one write, so that a reader never wakes to part of a block: ALSA's file plugin
        // would take what it has not read as samples all the same.
        const auto bytes = static_cast<ssize_t>(pcm.size() * sizeof pcm[0]);
        if (::write(STDOUT_FILENO, pcm.data(), static_cast<std::size_t>(bytes)) != bytes) {
            return 1; // the reader has gone
        }
    }
    return 0;
}
