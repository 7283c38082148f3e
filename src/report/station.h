#pragma once

#include <string>

namespace report {

// The observatory as the settings file describes it; east and north positive.
struct Observatory {
    std::string observerName;
    std::string placeName;
    double longitude = 0;
    double latitude = 0;
};

// The rest of the monthly file's trailer, from the command line; empty when not given.
struct Equipment {
    std::string country;
    std::string frequencies;
    std::string antenna;
    std::string antennaAzimuth;
    std::string antennaElevation;
    std::string preAmplifier;
    std::string receiver;
    std::string observingMethod;
    std::string remarks;
    std::string softFtp;
    std::string email;
};

} // namespace report
