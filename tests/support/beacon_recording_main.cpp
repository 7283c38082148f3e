// SPDX-License-Identifier: MIT
// Writes a radio's recording of the beacon as a dongle gives it (8-bit unsigned I/Q pairs), the
// beacon 20 kHz above the centre as [sdr] tunes by default, for the X session test that serves
// it through
// the tests' rtl_tcp server:
//   beacon_recording SECONDS RATE FILE
// An echo every four seconds from the second on, their Doppler shifts of either sign from -600
// to +600 Hz, from 10 to 19 dB, every third one long and fading and every fifth a head echo
// drifting; the beacon's direct wave, steady at its own frequency; an aircraft's slow sweep.

#include "detect/iq_samples.h"
#include "detect/sdr_settings.h"
#include "support/iq_signal.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: beacon_recording SECONDS RATE FILE\n", stderr);
        return 2;
    }
    const double seconds = std::stod(argv[1]);
    const double rate = std::stod(argv[2]);
    testsupport::IqSignal signal(rate, detect::SdrSettings::defaultOffsetHz, 0.05, 7);
    int n = 0;
    for (double start = 2; start < seconds; start += 4, ++n) {
        const double dopplerHz = (n % 2 == 0 ? 1 : -1) * (150.0 + 90.0 * (n % 6));
        testsupport::ToneEcho echo{start, dopplerHz, 10 + 3.0 * (n % 4), 0.25};
        if (n % 3 == 2) {
            echo.length = 2.5;
        }
        if (n % 5 == 4) {
            echo.driftHzPerSecond = -800;
        }
        signal.add(echo);
    }
    testsupport::SteadyTone directWave;
    directWave.hz = 0;
    directWave.snrDb = 12;
    signal.add(directWave);
    testsupport::Aircraft aircraft;
    aircraft.start = 10;
    aircraft.seconds = 90;
    aircraft.fromHz = 300;
    aircraft.toHz = -200;
    aircraft.snrDb = 15;
    signal.add(aircraft);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    // A second at a time: the whole at a dongle's rate would not fit in memory at once.
    for (double done = 0; done < seconds; done += 1) {
        const std::vector<std::uint8_t> bytes = signal.bytes(detect::IqFormat::unsigned8, 1);
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(argv[3]);
            return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
