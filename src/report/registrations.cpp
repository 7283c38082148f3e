#include "report/registrations.h"

#include "core/observation_logs.h"
#include "report/clock_line.h"
#include "report/input_file.h"
#include "report/log_files.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace report {
namespace {

constexpr UtInstant secondsPerDay = 86'400;

// A short text as two words, compared at once: its bytes, the rest of 16 zero.
struct ShortText {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::size_t size = most + 1; // none

    static constexpr std::size_t most = 16;

    // The text's bytes, which are followed by platform::partSlack bytes that may be read.
    static ShortText of(std::string_view text) {
        static_assert(platform::partSlack >= most);
        ShortText t;
        if (text.size() > most) {
            return t;
        }
        std::memcpy(&t.first, text.data(), 8);
        t.first &= leading(text.size());
        if (text.size() > 8) {
            std::memcpy(&t.second, text.data() + 8, 8);
            t.second &= leading(text.size() - 8);
        }
        t.size = text.size();
        return t;
    }
    // The word's first n bytes in memory.
    static std::uint64_t leading(std::size_t n) {
        if (n >= 8) {
            return ~std::uint64_t(0);
        }
        const std::uint64_t low = (std::uint64_t(1) << (8 * n)) - 1;
        return std::endian::native == std::endian::little ? low : ~(~std::uint64_t(0) >> (8 * n));
    }
    bool operator==(const ShortText&) const = default;
};

// A log's lines in order. At the program's highest rate a second's text stands on some twenty
// lines one after the other, so the last text read and what it gave are kept: such a line costs
// a comparison and an addition.
class LogReading {
public:
    LogReading(const std::string& path, const ZoneDay& day, const platform::LocaleValues& locale,
               MonthTally& tally, SecondSet* withoutJournal, LogsRead& read)
        : path_(path), day_(day), locale_(locale), tally_(tally), withoutJournal_(withoutJournal),
          read_(read) {}

    void line(std::size_t number, std::string_view text, std::size_t length) {
        const ShortText key = length == text.size() ? ShortText::of(text) : ShortText{};
        if (key.size > ShortText::most || !(key == last_)) {
            readAnew(text, length);
            last_ = key;
        } else if (plain_) {
            ++repeats_;
            return;
        }
        if (!time_) {
            read_.refusals.add(path_, number, text, length, "is not a clock text");
            return;
        }
        UtInstant instant = ut_.instant;
        if (ut_.kind == LocalKind::skipped) {
            read_.refusals.add(path_, number, text, length,
                               "lies in the hour skipped by the change to daylight-saving time");
            return;
        }
        const bool repeated = ut_.kind == LocalKind::repeated;
        if (repeated) {
            if (secondPassFrom_ == 0 && previousRepeated_ && *time_ < previousTime_) {
                secondPassFrom_ = number;
            }
            if (secondPassFrom_ != 0) {
                instant = ut_.secondInstant;
                ++secondPass_;
            } else {
                ++firstPass_;
            }
            offsets_ = {ut_.offsetSeconds, ut_.secondOffset};
        }
        previousRepeated_ = repeated;
        previousTime_ = *time_;
        registered_ = true;
        if (int* count = tally_.registrationsOf(instant)) {
            ++*count;
        }
        if (withoutJournal_ != nullptr) {
            withoutJournal_->insert(instant);
        }
        // The same text again gives the same instant, which the set already holds; in the
        // repeated hour the order decides, line by line.
        plain_ = !repeated;
        slot_ = plain_ ? tally_.registrationsOf(instant) : nullptr;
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
        std::string note = path_ + ": " + std::to_string(lines) +
                           (lines == 1 ? " line lies" : " lines lie") +
                           " in the hour repeated by the change back to standard time; by the "
                           "order of the lines, ";
        const std::string first = "in its first pass (" + offsetText(offsets_.first) + ")";
        if (secondPass_ == 0) {
            return note + (lines == 1 ? "" : "all ") + first +
                   ": the clock is not seen stepping back";
        }
        return note + std::to_string(firstPass_) + " " + first + " and " +
               std::to_string(secondPass_) + " in its second (" + offsetText(offsets_.second) +
               "), after the clock stepped back at line " + std::to_string(secondPassFrom_);
    }

private:
    void readAnew(std::string_view text, std::size_t length) {
        flush();
        slot_ = nullptr;
        plain_ = false;
        time_.reset();
        const auto clock = length == text.size() ? readClockLine(text, locale_) : std::nullopt;
        if (clock) {
            time_ = clock->hour * 3600 + clock->minute * 60 + clock->second;
            ut_ = day_.toUt(*time_);
        }
    }

    const std::string& path_;
    const ZoneDay& day_;
    const platform::LocaleValues& locale_;
    MonthTally& tally_;
    SecondSet* withoutJournal_;
    LogsRead& read_;

    ShortText last_;          // the last text read
    std::optional<int> time_; // what it gave: seconds after midnight
    UtConversion ut_;
    bool plain_ = false;      // a registration that the same text adds as it stands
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
    return {utInstant(dates.front()) - secondsPerDay, utInstant(dates.back()) + 2 * secondsPerDay};
}

LogsRead readMonthLogs(const std::string& folder, const Month& month, const LocalZone& zone,
                       const platform::LocaleValues& locale, const JournalsRead& journals,
                       MonthTally& tally, SecondSet& withoutJournal) {
    LogsRead read;
    for (const platform::LocalTime& date : datesToRead(month)) {
        const std::optional<InputFile> file =
            InputFile::open(pathIn(folder, core::registrationLogName(date)));
        if (!file) {
            continue;
        }
        ++read.filesRead;
        const ZoneDay day(zone, date);
        const bool journal = journals.has(date);
        LogReading log(file->path(), day, locale, tally, journal ? nullptr : &withoutJournal, read);
        std::size_t lines = 0;
        const platform::TextEnd end =
            readLines(*file, [&](std::size_t number, std::string_view text, std::size_t length) {
                lines = number;
                log.line(number, text, length);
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
