// SPDX-License-Identifier: MIT
// A settings file of any bytes, its [rmob] section read as the report and the station dialog
// read it. A station that is read holds only values its keys take, and saved into the file it
// reads back the same; a refusal names the settings file and is shown without a control
// character.
#include "platform/errors.h"
#include "report/report_errors.h"
#include "report/station/station_settings.h"
#include "target_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFile(
        "observ.inf", std::string_view(reinterpret_cast<const char*>(data), size));
    report::StoredStation station;
    try {
        station = report::readStoredStation(path);
    } catch (const report::ReportError& e) {
        const std::string message = e.what();
        fuzz::check(message.starts_with(path + ", \"") && fuzz::showable(message));
        return 0;
    } catch (const platform::FileError& e) {
        fuzz::check(fuzz::showable(e.what())); // too large, or no regular file
        return 0;
    }
    for (const report::StationKey key : report::stationKeys()) {
        fuzz::check(report::stationFault(key, report::field(station, key)) ==
                    report::StationFault::none);
    }
    // What the dialog shows is what was read.
    fuzz::check(report::storedStationValues(path) == station);
    try {
        report::saveStoredStation(path, station);
    } catch (const platform::FileError&) {
        return 0; // a value the file's own encoding cannot hold
    }
    fuzz::check(report::readStoredStation(path) == station);
    return 0;
}
