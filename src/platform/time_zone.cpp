// SPDX-License-Identifier: MIT
#include "platform/time_zone.h"

#include "platform/errors.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform {
namespace {

bool isZoneFile(const std::string& name) {
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute() ||
        std::ranges::any_of(relative, [](const auto& part) { return part == ".."; })) {
        return false;
    }
    const char* tzdir = std::getenv("TZDIR");
    const std::filesystem::path dir(tzdir != nullptr && *tzdir != 0 ? tzdir
                                                                    : "/usr/share/zoneinfo");
    std::ifstream in(dir / relative, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "TZif";
}

std::tm localParts(UtInstant instant) {
    const auto whole = static_cast<std::time_t>(instant);
    std::tm parts{};
    ::localtime_r(&whole, &parts);
    return parts;
}

bool sameFields(const std::tm& parts, const LocalTime& t) {
    return parts.tm_year + 1900 == t.year && parts.tm_mon + 1 == t.month &&
           parts.tm_mday == t.day && parts.tm_hour == t.hour && parts.tm_min == t.minute &&
           parts.tm_sec == t.second;
}

} // namespace

LocalZone::LocalZone(const std::string& name) : name_(name) {
    if (name.empty()) {
        return;
    }
    if (!isZoneFile(name)) {
        throw ZoneError("unknown time zone \"" + shownText(name) + "\"");
    }
    if (const char* tz = std::getenv("TZ")) {
        previousTz_ = tz;
    }
    ::setenv("TZ", name.c_str(), 1);
    ::tzset();
}

LocalZone::~LocalZone() {
    if (name_.empty()) {
        return;
    }
    if (previousTz_) {
        ::setenv("TZ", previousTz_->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

UtConversion LocalZone::toUt(const LocalTime& local) const {
    // The instant is the fields read as UT minus the offset in force then. Every offset of the
    // zone around that moment is a candidate; those whose instant shows the same fields are
    // the occurrences. Offset changes are months apart, so a day either side sees them all.
    const UtInstant asUt = utInstant(local);
    std::vector<int> offsets;
    for (const UtInstant probe : {asUt - 86400, asUt, asUt + 86400}) {
        const int offset = static_cast<int>(localParts(probe).tm_gmtoff);
        if (std::ranges::find(offsets, offset) == offsets.end()) {
            offsets.push_back(offset);
        }
    }
    std::vector<UtConversion> occurrences;
    for (const int offset : offsets) {
        const UtInstant candidate = asUt - offset;
        if (sameFields(localParts(candidate), local)) {
            occurrences.push_back({LocalKind::single, candidate, offset});
        }
    }
    if (occurrences.empty()) {
        const int before = offsets.front();
        return {LocalKind::skipped, asUt - before, before};
    }
    std::ranges::sort(occurrences, {}, &UtConversion::instant);
    UtConversion first = occurrences.front();
    if (occurrences.size() > 1) {
        first.kind = LocalKind::repeated;
        first.secondInstant = occurrences[1].instant;
        first.secondOffset = occurrences[1].offsetSeconds;
    }
    return first;
}

ZoneDay::ZoneDay(const LocalZone&, const LocalTime& date)
    : midnightAsUt_(utInstant({date.year, date.month, date.day})) {
    const auto offsetAt = [](UtInstant t) { return static_cast<int>(localParts(t).tm_gmtoff); };
    UtInstant low = midnightAsUt_ - 2 * 86400;
    UtInstant high = midnightAsUt_ + 3 * 86400;
    before_ = offsetAt(low);
    after_ = offsetAt(high);
    while (after_ != before_ && high - low > 1) {
        const UtInstant middle = low + (high - low) / 2;
        (offsetAt(middle) == before_ ? low : high) = middle;
    }
    change_ = high;
}

UtConversion ZoneDay::toUtNearChange(int secondOfDay) const {
    const UtInstant asUt = midnightAsUt_ + secondOfDay;
    // An offset gives an occurrence when it is the one in force at the instant it gives.
    const bool withBefore = asUt - before_ < change_;
    const bool withAfter = asUt - after_ >= change_;
    if (withBefore && withAfter) {
        const bool beforeFirst = asUt - before_ < asUt - after_;
        const int first = beforeFirst ? before_ : after_;
        const int second = beforeFirst ? after_ : before_;
        return {LocalKind::repeated, asUt - first, first, asUt - second, second};
    }
    if (withBefore || withAfter) {
        const int offset = withBefore ? before_ : after_;
        return {LocalKind::single, asUt - offset, offset};
    }
    return {LocalKind::skipped, asUt - before_, before_};
}

LocalTime LocalZone::toLocal(UtInstant instant) const {
    return calendarFields(localParts(instant));
}

std::string LocalZone::description() const {
    return name_.empty() ? "the system's" : name_;
}

} // namespace platform
