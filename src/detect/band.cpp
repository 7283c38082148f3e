// SPDX-License-Identifier: MIT
#include "detect/band.h"

#include "detect/errors.h"
#include "platform/plain_number.h"
#include "platform/shown_text.h"

#include <optional>
#include <sstream>

namespace detect {
namespace {

std::string hertzText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

Band parseBand(std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto low = platform::plainDecimal(text.substr(0, colon));
    const auto high = colon == std::string_view::npos
                          ? std::nullopt
                          : platform::plainDecimal(text.substr(colon + 1));
    if (!low || !high || *low < 0 || *high <= *low) {
        throw BandError("the band wants LOW:HIGH in Hz with LOW below HIGH, such as 500:1500, "
                        "not \"" +
                        platform::shownText(text) + "\"");
    }
    return {*low, *high};
}

std::string bandText(const Band& band) {
    return hertzText(band.lowHz) + ":" + hertzText(band.highHz);
}

void checkBand(const Band& band, double sampleRate, std::string_view whose) {
    if (band.highHz * 2 < sampleRate) {
        return;
    }
    throw BandError("the band " + bandText(band) + " Hz needs a sample rate above " +
                    hertzText(band.highHz * 2) + " Hz; " + std::string(whose) + " has " +
                    hertzText(sampleRate) + " Hz");
}

} // namespace detect
