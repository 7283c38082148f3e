// SPDX-License-Identifier: MIT
// Processes killed (SIGKILL) in the middle of a run or of a settings save, at random moments:
// each is a forked child standing for the program, writing as fast as it can.

#include "core/journal_rows.h"
#include "core/registration_cycle.h"
#include "core/settings.h"
#include "platform/file_append.h"
#include "platform/locale_values.h"
#include "platform/observation_files.h"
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

// Whether the text is the start of a clock text but no whole one, as a write cut short leaves
// it: completed from the latest clock text of its hour's width, it is one.
bool isPartOfAClockText(std::string_view text) {
    for (const std::string_view latest : {"9:59:59 pm", "12:59:59 pm"}) {
        if (!text.empty() && text.size() < latest.size() &&
            isClockText(std::string(text).append(latest.substr(text.size())))) {
            return true;
        }
    }
    return false;
}

// Whether the text starts as a journal's row does, with the UT time ("2026-12-21T18:00:03.120Z")
// and its comma, as far as it goes.
bool startsLikeAJournalRow(std::string_view text) {
    const std::string_view shape = "0000-00-00T00:00:00.000Z,";
    for (std::size_t i = 0; i < std::min(text.size(), shape.size()); ++i) {
        if (shape[i] == '0' ? !isDigit(text[i]) : text[i] != shape[i]) {
            return false;
        }
    }
    return !text.empty();
}

// A kill in the middle of a write that crosses a page of the file can leave the part before the
// page's end: the file then ends in a fragment. The next append, as the program's next start
// makes it, ends that fragment's line first. Appends `next` to the file (under the header when
// the file is empty) and gives the lines before it: the file has kept every byte it held, `next`
// is its last line, and every line ends in CR LF (a fragment cut after its CR gets the LF alone).
void appendAfterTheKill(const fs::path& file, const std::string& next,
                        std::vector<std::string>& lines, const std::string& header = {}) {
    const std::string before = readBytes(file);
    platform::appendToFile(file.string(), next + "\r\n", header);
    const std::string after = readBytes(file);
    ASSERT_TRUE(after.starts_with(before)) << file << " lost bytes";
    ASSERT_TRUE(after.ends_with("\r\n" + next + "\r\n") || after == next + "\r\n")
        << file << " does not end in the appended line";
    lines.clear();
    for (std::size_t start = 0; start + next.size() + 2 < after.size();) {
        const std::size_t end = after.find("\r\n", start);
        lines.push_back(after.substr(start, end - start));
        ASSERT_EQ(lines.back().find_first_of("\r\n"), std::string::npos)
            << "line " << lines.size() << " of " << file << " is not whole";
        start = end + 2;
    }
}

using coretest::QuietWindow;

constexpr int kills = 20;

// The real clock and no delay: registrations as fast as the machine allows, in the clock
// text of a locale that gives nothing ("9:05:07 pm"). After the kill and the next append, every
// registration finished before the kill is a whole line, and at most one fragment of a clock
// text stands where the kill cut a write, the registration in flight.
TEST(KilledTest, EveryRegistrationBeforeAKillIsThereAndTheNextAppendLeavesEveryLineWhole) {
    platform::setCurrentLocale(platform::LocaleValues{});
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SharedCount registered;
    int cut = 0; // kills that cut a write short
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
        std::uint64_t registrations = 0;
        std::uint64_t fragments = 0;
        for (const fs::directory_entry& log : fs::directory_iterator(dir.path())) {
            if (log.path().extension() != ".log") {
                continue; // the journal, whose rows a test of their own checks
            }
            std::vector<std::string> lines;
            ASSERT_NO_FATAL_FAILURE(appendAfterTheKill(log.path(), "12:00:00 am", lines))
                << "seed " << seed << ", run " << run;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (isClockText(lines[i])) {
                    ++registrations;
                    continue;
                }
                ASSERT_TRUE(i + 1 == lines.size() && isPartOfAClockText(lines[i]))
                    << "line " << i + 1 << " '" << lines[i] << "' of " << log.path() << ", seed "
                    << seed << ", run " << run;
                ++fragments;
            }
        }
        EXPECT_LE(fragments, 1U) << "seed " << seed << ", run " << run;
        EXPECT_GE(registrations, before) << "registrations lost, seed " << seed << ", run " << run;
        EXPECT_LE(registrations + fragments, before + 1)
            << "only the registration in flight may have landed, seed " << seed << ", run " << run;
        cut += fragments > 0 ? 1 : 0;
    }
    RecordProperty("kills_that_cut_a_write", cut);
}

// The journal of a run killed while presses end one after the other: after the next append,
// every row that landed is whole, under the header, only the echo in flight may be missing, and
// at most one fragment of a row stands where the kill cut a write.
TEST(KilledTest, EveryJournalRowBeforeAKillIsThereAndTheNextAppendLeavesEveryLineWhole) {
    platform::setCurrentLocale(platform::LocaleValues{});
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SharedCount echoes;
    int cut = 0; // kills that cut a write short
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

        const std::string stop = "2026-12-21T18:00:00.000Z,9:00:00 pm,stop,,";
        std::uint64_t rows = 0;
        std::uint64_t fragments = 0;
        for (const fs::directory_entry& journal : fs::directory_iterator(dir.path())) {
            if (journal.path().extension() != ".csv") {
                continue;
            }
            std::vector<std::string> lines;
            ASSERT_NO_FATAL_FAILURE(appendAfterTheKill(
                journal.path(), stop, lines, std::string(platform::journalHeader) + "\r\n"))
                << "seed " << seed << ", run " << run;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const core::JournalLine line = core::readJournalLine(lines[i]);
                if (i == 0 ? line.header : line.row.has_value()) {
                    rows += line.row && line.row->event == core::JournalEvent::echo ? 1U : 0U;
                    continue;
                }
                ASSERT_TRUE(i > 0 && i + 1 == lines.size() && startsLikeAJournalRow(lines[i]))
                    << "line " << i + 1 << " '" << lines[i] << "' of " << journal.path() << ": "
                    << line.fault << ", seed " << seed << ", run " << run;
                ++fragments;
            }
        }
        EXPECT_LE(fragments, 1U) << "seed " << seed << ", run " << run;
        EXPECT_GE(rows, before) << "echo rows lost, seed " << seed << ", run " << run;
        EXPECT_LE(rows + fragments, before + 1) << "seed " << seed << ", run " << run;
        cut += fragments > 0 ? 1 : 0;
    }
    RecordProperty("kills_that_cut_a_write", cut);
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
    core::saveObservatory(fields, {v[0], v[1], v[2], v[3], v[4], v[5]});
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
