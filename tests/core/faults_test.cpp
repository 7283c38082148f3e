// Processes killed (SIGKILL) in the middle of a run or of a settings save, at random moments:
// each is a forked child standing for the program, writing as fast as it can.

#include "core/journal_rows.h"
#include "core/registration_cycle.h"
#include "core/settings.h"
#include "platform/locale_values.h"
#include "quiet_window.h"
#include "support/child_process.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <sched.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;

// A count in memory shared with the children forked after it.
class SharedCount {
public:
    SharedCount()
        : count_(static_cast<std::atomic<std::uint64_t>*>(
              ::mmap(nullptr, sizeof(*count_), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                     -1, 0))) {
        new (count_) std::atomic<std::uint64_t>(0);
    }
    SharedCount(const SharedCount&) = delete;
    SharedCount& operator=(const SharedCount&) = delete;
    ~SharedCount() { ::munmap(count_, sizeof(*count_)); }

    void add() { count_->fetch_add(1); }
    std::uint64_t get() const { return count_->load(); }
    void reset() { count_->store(0); }

private:
    std::atomic<std::uint64_t>* count_;
};

// Kills the child once it has counted to the target and then some random spins more, so that
// the kill falls anywhere in what the child does.
void killAfter(testsupport::ChildProcess& child, const SharedCount& count, std::uint64_t target,
               unsigned spins) {
    while (count.get() < target) {
        ::sched_yield();
    }
    for (unsigned i = 0; i < spins; ++i) {
        static_cast<void>(count.get()); // an atomic read: the loop is not optimised away
    }
    EXPECT_EQ(child.kill(), 128 + SIGKILL) << "the child ended before the kill";
}

bool isDigit(char c, char highest = '9') {
    return c >= '0' && c <= highest;
}

// The clock text of a locale that gives nothing: "9:05:07 pm", the hour 1 to 12 without a
// leading zero.
bool isClockText(std::string_view text) {
    const std::size_t hourDigits = text.size() == 11 ? 2 : 1;
    if (text.size() != 10 && hourDigits == 1) {
        return false;
    }
    const bool hour = hourDigits == 2 ? text[0] == '1' && isDigit(text[1], '2')
                                      : isDigit(text[0]) && text[0] != '0';
    const std::string_view rest = text.substr(hourDigits); // ":mm:ss am"
    return hour && rest[0] == ':' && isDigit(rest[1], '5') && isDigit(rest[2]) && rest[3] == ':' &&
           isDigit(rest[4], '5') && isDigit(rest[5]) &&
           (rest.substr(6) == " am" || rest.substr(6) == " pm");
}

using coretest::QuietWindow;

constexpr int kills = 20;

// The real clock and no delay: registrations as fast as the machine allows, in the clock
// text of a locale that gives nothing ("9:05:07 pm").
TEST(KilledTest, EveryRegistrationBeforeAKillIsInTheLogAsAWholeLine) {
    platform::setCurrentLocale(platform::LocaleValues{});
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SharedCount registered;
    for (int run = 0; run < kills; ++run) {
        const testsupport::TempCurrentDir dir;
        registered.reset();
        testsupport::ChildProcess program([&registered](testsupport::ChildProcess&) {
            core::Tally tally;
            QuietWindow window;
            core::RegistrationCycle cycle(tally, window);
            cycle.startRun();
            cycle.startListening();
            cycle.signalDown();
            for (;;) {
                cycle.process();
                registered.add();
            }
        });
        killAfter(program, registered,
                  std::uniform_int_distribution<std::uint64_t>(1, 2000)(random),
                  std::uniform_int_distribution<unsigned>(0, 100000)(random));
        const std::uint64_t before = registered.get();

        // A run through midnight writes into two logs.
        std::uint64_t lines = 0;
        for (const fs::directory_entry& log : fs::directory_iterator(dir.path())) {
            if (log.path().extension() != ".log") {
                continue; // the journal, whose rows a test of their own checks
            }
            const std::string bytes = readBytes(log.path());
            // A kill between creating the file and writing to it leaves it empty, not torn.
            ASSERT_TRUE(bytes.empty() || bytes.ends_with("\r\n"))
                << log.path() << " ends in a torn line, seed " << seed << ", run " << run;
            for (std::size_t start = 0; start < bytes.size(); ++lines) {
                const std::size_t end = bytes.find("\r\n", start);
                const std::string line = bytes.substr(start, end - start);
                ASSERT_TRUE(isClockText(line))
                    << "line " << lines + 1 << " '" << line << "' of " << log.path() << ", seed "
                    << seed << ", run " << run;
                start = end + 2;
            }
        }
        EXPECT_GE(lines, before) << "registrations lost, seed " << seed << ", run " << run;
        EXPECT_LE(lines, before + 1)
            << "only the registration in flight may have landed, seed " << seed << ", run " << run;
    }
}

// The journal of a run killed while presses end one after the other: every row that landed is
// whole, under the header, and only the echo in flight may be missing.
TEST(KilledTest, EveryJournalRowBeforeAKillIsWhole) {
    platform::setCurrentLocale(platform::LocaleValues{});
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SharedCount echoes;
    for (int run = 0; run < kills; ++run) {
        const testsupport::TempCurrentDir dir;
        echoes.reset();
        testsupport::ChildProcess program([&echoes](testsupport::ChildProcess&) {
            core::Tally tally;
            QuietWindow window;
            core::RegistrationCycle cycle(tally, window);
            cycle.startRun();
            cycle.startListening();
            for (;;) {
                cycle.signalDown();
                cycle.process();
                cycle.signalUp();
                echoes.add();
            }
        });
        killAfter(program, echoes, std::uniform_int_distribution<std::uint64_t>(1, 1000)(random),
                  std::uniform_int_distribution<unsigned>(0, 100000)(random));
        const std::uint64_t before = echoes.get();

        std::uint64_t rows = 0;
        for (const fs::directory_entry& journal : fs::directory_iterator(dir.path())) {
            if (journal.path().extension() != ".csv") {
                continue;
            }
            const std::string bytes = readBytes(journal.path());
            ASSERT_TRUE(bytes.empty() || bytes.ends_with("\r\n"))
                << journal.path() << " ends in a torn line, seed " << seed << ", run " << run;
            std::size_t number = 0;
            for (std::size_t start = 0; start < bytes.size(); ++number) {
                const std::size_t end = bytes.find("\r\n", start);
                const core::JournalLine line =
                    core::readJournalLine(std::string_view(bytes).substr(start, end - start));
                ASSERT_TRUE(number == 0 ? line.header : line.row.has_value())
                    << "line " << number + 1 << " of " << journal.path() << ": " << line.fault
                    << ", seed " << seed << ", run " << run;
                rows += line.row && line.row->event == core::JournalEvent::echo ? 1U : 0U;
                start = end + 2;
            }
        }
        EXPECT_GE(rows, before) << "echo rows lost, seed " << seed << ", run " << run;
        EXPECT_LE(rows, before + 1) << "seed " << seed << ", run " << run;
    }
}

// The file as saveObservatory leaves it with these six values, in the order it writes them.
const char* const observatoryKeys[] = {"alt", "long", "lat", "name", "observer", "memo"};
using Values = std::vector<std::string>;

std::string observatoryFile(const Values& values) {
    std::string file = "[observatory]\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        file += std::string(observatoryKeys[i]) + "=" + values[i] + "\n";
    }
    return file;
}

void saveObservatory(core::SettingsFields& fields, const Values& v) {
    core::saveObservatory(fields, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Every replacement of the file is whole: a save of six keys killed midway leaves the first
// keys of the new values and the rest of the old, and never part of a value.
TEST(KilledTest, ASettingsSaveKilledMidwayLeavesEachKeyWholeOldOrNew) {
    const testsupport::TempDir scratch;
    const testsupport::ConfigHome config(scratch.path());
    const std::string large(64 * 1024, 'a');
    const Values first{"350", large + "1", large + "2", large + "3", large + "4", large + "5"};
    const Values second{"-12", large + "6", large + "7", large + "8", large + "9", large + "0"};
    std::set<std::string> whole;
    for (std::size_t keys = 0; keys <= first.size(); ++keys) {
        for (const auto& [from, to] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
            Values state = *from;
            std::copy_n(to->begin(), keys, state.begin());
            whole.insert(observatoryFile(state));
        }
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SharedCount saved;
    for (int run = 0; run < kills; ++run) {
        core::SettingsFields fields;
        saveObservatory(fields, first);
        ASSERT_EQ(readBytes(config.file()), observatoryFile(first)) << "the layout of a save";
        saved.reset();
        testsupport::ChildProcess program([&](testsupport::ChildProcess&) {
            for (;;) {
                saveObservatory(fields, second);
                saved.add();
                saveObservatory(fields, first);
                saved.add();
            }
        });
        killAfter(program, saved, std::uniform_int_distribution<std::uint64_t>(0, 6)(random),
                  std::uniform_int_distribution<unsigned>(0, 10'000'000)(random));
        EXPECT_TRUE(whole.contains(readBytes(config.file())))
            << "a file of " << readBytes(config.file()).size() << " bytes that no whole "
            << "replacement gives, seed " << seed << ", run " << run;
    }
    core::SettingsFields fields;
    saveObservatory(fields, second);
    EXPECT_EQ(readBytes(config.file()), observatoryFile(second)) << "a save after the kills";
}

} // namespace
