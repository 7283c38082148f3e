// SPDX-License-Identifier: MIT
#include "report/reading/registrations.h"

#include "platform/observation_files.h"
#include "report/reading/clock_line.h"
#include "report/reading/date_time_text.h"
#include "report/reading/input_file.h"
#include "report/reading/log_files.h"
#include "report/wording.h"

#include <optional>

namespace report {
namespace {

constexpr platform::UtInstant secondsPerDay = 86'400;

// A log's lines in order. At the program's highest rate a second's text stands on some twenty
// lines one after the other, which come as one line and a count of its repeats: those of a
// registration are added to its hour when the next line comes.
class LogReading {
public:
    LogReading(const std::string& path, const platform::ZoneDay& day,
               const platform::LocaleValues& locale, MonthTally& tally, SecondSet* withoutJournal,
               LogsRead& read)
        : path_(path), day_(day), locale_(locale), tally_(tally), withoutJournal_(withoutJournal),
          read_(read) {}

    void line(std::size_t number, std::string_view text, std::size_t length) {
        flush();
        slot_ = nullptr;
        plain_ = false;
        const auto clock = length == text.size() ? readClockLine(text, locale_) : std::nullopt;
        if (!clock) {
            read_.refusals.add(path_, number, text, length, "is not a clock text");
            return;
        }
        const int time = clock->hour * 3600 + clock->minute * 60 + clock->second;
        const platform::UtConversion ut = day_.toUt(time);
        if (ut.kind == platform::LocalKind::skipped) {
            read_.refusals.add(path_, number, text, length,
                               "lies in the hour skipped by the change to daylight-saving time");
            return;
        }
        platform::UtInstant instant = ut.instant;
        const bool repeated = ut.kind == platform::LocalKind::repeated;
        if (repeated) {
            if (secondPassFrom_ == 0 && previousRepeated_ && time < previousTime_) {
                secondPassFrom_ = number;
            }
            if (secondPassFrom_ != 0) {
                instant = ut.secondInstant;
                ++secondPass_;
            } else {
                ++firstPass_;
            }
            offsets_ = {ut.offsetSeconds, ut.secondOffset};
        }
        previousRepeated_ = repeated;
        previousTime_ = time;
        registered_ = true;
        int* const count = tally_.registrationsOf(instant);
        if (count != nullptr) {
            ++*count;
        }
        if (withoutJournal_ != nullptr) {
            withoutJournal_->insert(instant);
        }
        // A repeat gives the same instant, which the set already holds; in the repeated hour the
        // order decides, line by line.
        plain_ = !repeated;
        slot_ = plain_ ? count : nullptr;
    }

    // Lines first to first + count - 1 repeat the text of the line before them.
    void again(std::size_t first, std::size_t count, std::string_view text, std::size_t length) {
        if (plain_) {
            repeats_ += count;
            return;
        }
        for (std::size_t number = first; number < first + count; ++number) {
            line(number, text, length);
        }
    }

    // Adds the repeats of the last text still to be counted; at the log's end.
    void flush() {
        if (slot_ != nullptr) {
            *slot_ += static_cast<int>(repeats_);
        }
        repeats_ = 0;
    }

    bool registered() const { return registered_; }

    // What the summary says of the repeated hour, if any line lay in it.
    std::optional<std::string> repeatedNote() const {
        const int lines = firstPass_ + secondPass_;
        if (lines == 0) {
            return std::nullopt;
        }
        const std::string count = std::to_string(lines);
        const std::string first = offsetText(offsets_.first);
        if (secondPass_ == 0) {
            constexpr Wording one{"%1: %2 line lies in the hour repeated by the change back to "
                                  "standard time; by the order of the lines, in its first pass "
                                  "(%3): the clock is not seen stepping back",
                                  "%1: строк в часе, повторённом при возврате к зимнему времени: "
                                  "%2; по порядку строк — в первом проходе (%3): шаг часов назад "
                                  "не виден"};
            constexpr Wording all{"%1: %2 lines lie in the hour repeated by the change back to "
                                  "standard time; by the order of the lines, all in its first "
                                  "pass (%3): the clock is not seen stepping back",
                                  "%1: строк в часе, повторённом при возврате к зимнему времени: "
                                  "%2; по порядку строк — все в первом проходе (%3): шаг часов "
                                  "назад не виден"};
            return say(lines == 1 ? one : all, {path_, count, first});
        }
        return say({"%1: %2 lines lie in the hour repeated by the change back to standard time; by "
                    "the order of the lines, %3 in its first pass (%4) and %5 in its second (%6), "
                    "after the clock stepped back at line %7",
                    "%1: строк в часе, повторённом при возврате к зимнему времени: %2; по порядку "
                    "строк — %3 в первом проходе (%4) и %5 во втором (%6), после шага часов "
                    "назад в строке %7"},
                   {path_, count, std::to_string(firstPass_), first, std::to_string(secondPass_),
                    offsetText(offsets_.second), std::to_string(secondPassFrom_)});
    }

private:
    const std::string& path_;
    const platform::ZoneDay& day_;
    const platform::LocaleValues& locale_;
    MonthTally& tally_;
    SecondSet* withoutJournal_;
    LogsRead& read_;

    bool plain_ = false;      // the last line a registration that a repeat adds as it stands
    int* slot_ = nullptr;     // where it counts
    std::size_t repeats_ = 0; // the lines of it since, still to be added there

    bool registered_ = false;
    bool previousRepeated_ = false;
    int previousTime_ = 0;
    std::size_t secondPassFrom_ = 0; // the line that began the second pass of the repeated hour
    int firstPass_ = 0;
    int secondPass_ = 0;
    std::pair<int, int> offsets_;
};

} // namespace

SecondSet registrationSeconds(const Month& month) {
    const std::vector<platform::LocalTime> dates = datesToRead(month);
    return {platform::utInstant(dates.front()) - secondsPerDay,
            platform::utInstant(dates.back()) + 2 * secondsPerDay};
}

LogsRead readMonthLogs(const std::string& folder, const Month& month,
                       const platform::LocalZone& zone, const platform::LocaleValues& locale,
                       const JournalsRead& journals, MonthTally& tally, SecondSet& withoutJournal) {
    LogsRead read;
    for (const platform::LocalTime& date : datesToRead(month)) {
        const std::optional<InputFile> file =
            InputFile::open(pathIn(folder, platform::registrationLogName(date)));
        if (!file) {
            continue;
        }
        ++read.filesRead;
        const platform::ZoneDay day(zone, date);
        const bool journal = journals.has(date);
        LogReading log(file->path(), day, locale, tally, journal ? nullptr : &withoutJournal, read);
        std::size_t lines = 0;
        const platform::TextEnd end = readLines(
            *file,
            [&](std::size_t number, std::string_view text, std::size_t length) {
                lines = number;
                log.line(number, text, length);
            },
            [&](std::size_t first, std::size_t count, std::string_view text, std::size_t length) {
                lines = first + count - 1;
                log.again(first, count, text, length);
            });
        log.flush();
        read.linesRead += lines;
        if (end == platform::TextEnd::endOfTextByte) {
            read.notes.push_back(earlyEndNote(file->path(), lines + 1));
        }
        if (const auto note = log.repeatedNote()) {
            read.notes.push_back(*note);
        }
        if (!journal && log.registered()) {
            read.inferredDates.push_back(date);
        }
    }
    return read;
}

} // namespace report
