// SPDX-License-Identifier: MIT
#include "detect/errors.h"
#include "detect/sdr_settings.h"
#include "support/config_home.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct SdrCase {
    const char* what;
    const char* file;
    detect::SdrSettings expected;
    const char* error; // nullptr: read without one
};

class SdrSection : public testing::TestWithParam<SdrCase> {};

TEST_P(SdrSection, ReadsTheSettingsOrNamesTheFault) {
    const SdrCase& c = GetParam();
    const testsupport::ConfigHome home;
    std::filesystem::create_directories(home.folder());
    testsupport::writeBytes(home.file(), c.file);
    try {
        const detect::SdrSettings got = detect::readSdrSettings();
        EXPECT_EQ(c.error, nullptr) << c.what;
        EXPECT_EQ(got.device, c.expected.device) << c.what;
        EXPECT_EQ(got.beaconHz, c.expected.beaconHz) << c.what;
        EXPECT_EQ(got.centreHz, c.expected.centreHz) << c.what;
        EXPECT_EQ(got.rate, c.expected.rate) << c.what;
        EXPECT_EQ(got.gainDb, c.expected.gainDb) << c.what;
        EXPECT_EQ(got.ppm, c.expected.ppm) << c.what;
    } catch (const detect::SettingError& e) {
        ASSERT_NE(c.error, nullptr) << c.what << ": " << e.what();
        EXPECT_STREQ(e.what(), c.error) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SdrSection,
    testing::Values(
        SdrCase{"no section: no radio, the beacon of GRAVES 20 kHz above the centre",
                "[audio]\ndevice=hw:1\n",
                {"", 143050000, 143030000, 2048000, std::nullopt, 0},
                nullptr},
        SdrCase{"all of them",
                "[sdr]\ndevice=driver=rtlsdr\ncenter_hz=49900000\nbeacon_hz=49990000\n"
                "rate=1024000\ngain=38,6\nppm=-1.5\n",
                {"driver=rtlsdr", 49990000, 49900000, 1024000, 38.6, -1.5},
                nullptr},
        SdrCase{"automatic gain by name, the centre below the beacon given",
                "[sdr]\ndevice=rtl_tcp:pi.local\ngain=auto\nrate=2400000\nbeacon_hz=49990000\n",
                {"rtl_tcp:pi.local", 49990000, 49970000, 2400000, std::nullopt, 0},
                nullptr},
        SdrCase{"empty values keep the defaults",
                "[sdr]\ndevice=\ncenter_hz=\nbeacon_hz=\nrate=\ngain=\nppm=\n",
                {"", 143050000, 143030000, 2048000, std::nullopt, 0},
                nullptr},
        SdrCase{
            "a rate of no number",
            "[sdr]\nrate=fast\n",
            {},
            "[sdr] rate in observ.inf wants a sample rate in Hz, such as 2048000, not \"fast\""},
        SdrCase{"a negative frequency",
                "[sdr]\nbeacon_hz=-143050000\n",
                {},
                "[sdr] beacon_hz in observ.inf wants a frequency in Hz, such as 143050000, not "
                "\"-143050000\""},
        SdrCase{"a gain of words",
                "[sdr]\ngain=high\n",
                {},
                "[sdr] gain in observ.inf wants a gain in dB, such as 30 or 40.2, or auto, not "
                "\"high\""},
        SdrCase{"a ppm of words",
                "[sdr]\nppm=a few\n",
                {},
                "[sdr] ppm in observ.inf wants a correction in parts per million, such as 0 or "
                "-1.5, not \"a few\""},
        SdrCase{"a port beyond 65535",
                "[sdr]\ndevice=rtl_tcp:10.0.0.2:70000\n",
                {},
                "[sdr] device wants rtl_tcp:HOST:PORT with a port of 1 to 65535, not "
                "\"rtl_tcp:10.0.0.2:70000\""},
        SdrCase{"no host",
                "[sdr]\ndevice=rtl_tcp::1234\n",
                {},
                "[sdr] device wants rtl_tcp:HOST:PORT, such as rtl_tcp:192.168.1.20:1234, not "
                "\"rtl_tcp::1234\""},
        SdrCase{"the beacon beyond the band around the centre",
                "[sdr]\ncenter_hz=144000000\n",
                {},
                "[sdr] beacon_hz in observ.inf: the beacon at 143050000 Hz ± 1000 Hz lies outside "
                "what the device receives flat at center_hz 144000000 Hz and rate 2048000 Hz, "
                "143180800 Hz to 144819200 Hz"}));

struct AddressCase {
    const char* device;
    bool isRtlTcp;
    const char* host;
    int port;
};

class RtlTcpAddressText : public testing::TestWithParam<AddressCase> {};

TEST_P(RtlTcpAddressText, NamesTheServerOrNothing) {
    const AddressCase& c = GetParam();
    const std::optional<detect::RtlTcpAddress> got = detect::rtlTcpAddress(c.device);
    ASSERT_EQ(got.has_value(), c.isRtlTcp) << c.device;
    if (got) {
        EXPECT_EQ(got->host, c.host) << c.device;
        EXPECT_EQ(got->port, c.port) << c.device;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, RtlTcpAddressText,
    testing::Values(AddressCase{"rtl_tcp:192.168.1.20:1234", true, "192.168.1.20", 1234},
                    AddressCase{"rtl_tcp:pi.local", true, "pi.local", 1234},
                    AddressCase{"rtl_tcp:localhost:7373", true, "localhost", 7373},
                    AddressCase{"driver=rtlsdr", false, "", 0},
                    AddressCase{"driver=remote,remote=rtl_tcp:x", false, "", 0},
                    AddressCase{"", false, "", 0}));

} // namespace
