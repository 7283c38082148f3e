// SPDX-License-Identifier: MIT
// A whole run to the last slot on the fake clock: 223 days of slot-advance ticks with random
// presses and releases between them.
#include "core/observation_logs.h"
#include "core/registration_cycle.h"

#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <sys/resource.h>

namespace {

class QuietWindow final : public core::MainWindowOps {
public:
    void redrawChart() override { ++redraws; }
    void setLastSignalCaption(const std::string&) override {}
    std::string delayText() const override { return "0"; }
    void setDelayText(const std::string&) override {}
    void setSamplingInterval(std::uint32_t) override {}
    long long redraws = 0;
};

long maxResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t countLines(const std::filesystem::path& dir, const std::string& prefix) {
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            const std::string bytes = testsupport::readBytes(entry.path());
            for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
                 at = bytes.find("\r\n", at + 2)) {
                ++lines;
            }
        }
    }
    return lines;
}

TEST(LongRunTest, TwoHundredTwentyThreeDaysStopAtTheLastSlotAndLoseNothing) {
    testsupport::TempCurrentDir dir;
    testsupport::FakeClock clock(testsupport::at(2024, 3, 5, 12, 0, 30));
    auto tally = std::make_unique<core::Tally>();
    QuietWindow window;
    core::RegistrationCycle cycle(*tally, window);
    cycle.startRun();
    cycle.startListening();

    std::mt19937 random(20240305);
    std::uniform_int_distribution<int> pressEvery(0, 1999);
    std::uniform_int_distribution<int> heldTicks(1, 20);
    const long long ticks = 223LL * 86'400'000 / 997;
    long long pressedTicks = 0;
    long long presses = 0;
    [[maybe_unused]] long residentAfterFirstDay = 0; // ASan keeps freed memory aside
    for (long long i = 0; i < ticks; ++i) {
        cycle.tenMinTimer();
        if (pressEvery(random) == 0) {
            cycle.signalDown();
            const int held = heldTicks(random);
            for (int t = 0; t < held; ++t) {
                clock.advance(55);
                cycle.process();
                cycle.checkerTimer();
            }
            cycle.signalUp();
            pressedTicks += held;
            ++presses;
            clock.advance(997 - 55LL * held % 997);
        } else {
            clock.advance(997);
        }
        if (i == 86'400'000 / 997) {
            residentAfterFirstDay = maxResidentKb();
        }
    }

    EXPECT_EQ(tally->curSlot, core::lastSlot);
    const long long counted = std::accumulate(tally->slotHits.begin(), tally->slotHits.end(), 0LL);
    EXPECT_EQ(counted, pressedTicks);
    EXPECT_EQ(countLines(dir.path(), "Log"), static_cast<std::size_t>(counted))
        << "one line per counted registration";
    EXPECT_EQ(countLines(dir.path(), "2024"), static_cast<std::size_t>(pressedTicks));
    // The journal: its header on each day, the start, one row a minute, one echo per press.
    const std::size_t journalRows = countLines(dir.path(), "Journal");
    const long long minutes = 223LL * 24 * 60;
    EXPECT_GE(journalRows, static_cast<std::size_t>(224 + 1 + minutes * 60 / 62 + presses));
    EXPECT_LE(journalRows, static_cast<std::size_t>(224 + 1 + minutes + presses));
#if !defined(RADIOMETEOR_SANITIZED)
    EXPECT_LT(maxResidentKb() - residentAfterFirstDay, 4096) << "memory grew during the run";
#endif

    core::writeDayLog(*tally);
    EXPECT_EQ(countLines(dir.path(), "DayLog"), static_cast<std::size_t>(core::slotCount));
}

} // namespace
