#include "report/counting/hour_coverage.h"

#include <algorithm>
#include <limits>
#include <map>

namespace report {
namespace {

constexpr std::int64_t msPerHour = secondsPerHour * 1000;

// The hour that holds the instant, also before 1970.
std::int64_t hourOf(std::int64_t ms) {
    return ms / msPerHour - (ms % msPerHour < 0 ? 1 : 0);
}

} // namespace

std::vector<UtInstant> hoursCovered(std::vector<UtSpan> spans, int minutes) {
    std::ranges::sort(spans, {}, &UtSpan::from);
    std::map<std::int64_t, std::int64_t> covered;                    // hour -> milliseconds
    std::int64_t reached = std::numeric_limits<std::int64_t>::min(); // counted up to here
    for (const UtSpan& span : spans) {
        for (std::int64_t from = std::max(span.from, reached); from < span.to;) {
            const std::int64_t hour = hourOf(from);
            const std::int64_t to = std::min(span.to, (hour + 1) * msPerHour);
            covered[hour] += to - from;
            from = to;
        }
        reached = std::max(reached, span.to);
    }
    std::vector<UtInstant> hours;
    for (const auto& [hour, ms] : covered) {
        if (ms >= std::int64_t{minutes} * 60'000) {
            hours.push_back(hour * secondsPerHour);
        }
    }
    return hours;
}

} // namespace report
