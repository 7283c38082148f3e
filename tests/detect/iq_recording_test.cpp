// SPDX-License-Identifier: MIT
#include "detect/errors.h"
#include "detect/iq_analysis.h"
#include "detect/iq_recording.h"
#include "support/iq_signal.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sndfile.h>

using detect::IqFormat;
using detect::IqRecording;
using detect::IqRecordingOptions;

namespace {

constexpr double rate = 96000;
constexpr double centreHz = 143030000;
constexpr double beaconOffsetHz = 20000;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A two-channel sound file of the samples, with an `auxi` chunk naming the centre when given.
void writeSoundFile(const std::string& path, int format, int channels,
                    const std::vector<std::complex<float>>& samples,
                    std::optional<std::uint32_t> auxiCentre) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    if (auxiCentre) {
        std::vector<unsigned char> auxi(164, 0);
        for (int b = 0; b < 4; ++b) {
            auxi[static_cast<std::size_t>(32 + b)] =
                static_cast<unsigned char>(*auxiCentre >> (8 * b));
        }
        SF_CHUNK_INFO chunk{};
        std::memcpy(chunk.id, "auxi", 4);
        chunk.id_size = 4;
        chunk.datalen = static_cast<unsigned>(auxi.size());
        chunk.data = auxi.data();
        ASSERT_EQ(sf_set_chunk(file, &chunk), SF_ERR_NO_ERROR);
    }
    std::vector<float> interleaved;
    for (const auto& s : samples) {
        interleaved.push_back(s.real());
        if (channels == 2) {
            interleaved.push_back(s.imag());
        }
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::vector<std::complex<float>> readAll(IqRecording& recording) {
    std::vector<std::complex<float>> all, block(5000);
    while (const std::size_t got = recording.read(block).frames) {
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return all;
}

TEST(IqRecording, EachFormatGivesItsSamplesRateAndCentre) {
    const testsupport::TempDir dir;
    // Samples every format holds exactly, at each corner of full scale.
    std::vector<std::complex<float>> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.emplace_back(static_cast<float>(i % 17 - 8) / 8,
                             static_cast<float>(7 - i % 15) / 8);
    }
    const auto pairs = [&](IqFormat format) {
        std::vector<std::uint8_t> bytes;
        for (const auto& s : samples) {
            for (const float x : {s.real(), s.imag()}) {
                if (format == IqFormat::unsigned8) {
                    bytes.push_back(static_cast<std::uint8_t>(std::lround(x * 127.5F + 127.5F)));
                } else {
                    const auto v = static_cast<std::uint16_t>(
                        static_cast<std::int16_t>(std::lround(std::min(x * 32768.0F, 32767.0F))));
                    bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
                    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
                }
            }
        }
        return bytes;
    };
    writeBytes((dir / "night.cu8").string(), pairs(IqFormat::unsigned8));
    writeBytes((dir / "night.CS16").string(), pairs(IqFormat::signed16));
    writeBytes((dir / "night.bin").string(), pairs(IqFormat::signed16));
    writeSoundFile((dir / "night.wav").string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, samples,
                   143030000);
    writeSoundFile((dir / "plain.wav").string(), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, samples,
                   std::nullopt);
    writeSoundFile((dir / "night.flac").string(), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, samples,
                   std::nullopt);

    struct Case {
        const char* name;
        IqRecordingOptions options;
        double centre;
        float tolerance;
    };
    const std::vector<Case> cases{
        {"night.cu8", {std::nullopt, rate, centreHz}, centreHz, 0.5F / 127.5F},
        {"night.CS16", {std::nullopt, rate, centreHz}, centreHz, 1 / 32768.0F},
        {"night.bin", {IqFormat::signed16, rate, centreHz}, centreHz, 1 / 32768.0F},
        {"night.wav", {}, 143030000, 1 / 32768.0F},
        {"night.wav", {std::nullopt, rate, 143000000}, 143000000, 1 / 32768.0F},
        {"plain.wav", {std::nullopt, std::nullopt, centreHz}, centreHz, 1e-7F},
        {"night.flac", {std::nullopt, std::nullopt, centreHz}, centreHz, 1 / 32768.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IqRecording recording((dir / c.name).string(), c.options);
        EXPECT_EQ(recording.sampleRate(), rate);
        EXPECT_EQ(recording.centreHz(), c.centre);
        EXPECT_NEAR(recording.seconds(), 1000 / rate, 1e-12);
        const auto got = readAll(recording);
        ASSERT_EQ(got.size(), samples.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_NEAR(got[i].real(), samples[i].real(), c.tolerance) << i;
            ASSERT_NEAR(got[i].imag(), samples[i].imag(), c.tolerance) << i;
        }
        EXPECT_FALSE(recording.cutShort());
    }
}

TEST(IqRecording, SaysWhatItCannotKnowOrRead) {
    const testsupport::TempDir dir;
    writeBytes((dir / "night.cu8").string(), std::vector<std::uint8_t>(1000, 128));
    writeBytes((dir / "night.iq").string(), std::vector<std::uint8_t>(1000, 128));
    const std::vector<std::complex<float>> samples(100);
    writeSoundFile((dir / "mono.wav").string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, samples,
                   std::nullopt);
    writeSoundFile((dir / "plain.wav").string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, samples,
                   std::nullopt);
    writeBytes((dir / "broken.wav").string(), {'R', 'I', 'F', 'F', 1, 2, 3});

    struct Refused {
        const char* name;
        IqRecordingOptions options;
        std::string cause;
    };
    const std::vector<Refused> cases{
        {"night.cu8",
         {std::nullopt, std::nullopt, centreHz},
         "raw IQ holds no sample rate; say it with --rate HZ"},
        {"night.cu8",
         {std::nullopt, rate, std::nullopt},
         "its centre frequency is not in the file; say it with --center HZ"},
        {"night.iq",
         {std::nullopt, rate, centreHz},
         "its name says no sample format (.cu8, .cs16, .wav, .flac); say it with --iq-format u8 "
         "or s16"},
        {"missing.cu8", {std::nullopt, rate, centreHz}, "No such file or directory"},
        {"mono.wav",
         {std::nullopt, std::nullopt, centreHz},
         "it has 1 channels; IQ is two, I the first and Q the second"},
        {"plain.wav",
         {std::nullopt, 2048000, centreHz},
         "its header says 96000 Hz, --rate 2048000 Hz"},
        {"plain.wav", {}, "its centre frequency is not in the file; say it with --center HZ"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            IqRecording recording((dir / c.name).string(), c.options);
            ADD_FAILURE() << "opened";
        } catch (const detect::RecordingError& e) {
            EXPECT_EQ(e.what(), "cannot read the IQ recording \"" + (dir / c.name).string() +
                                    "\": " + c.cause);
        }
    }
    EXPECT_THROW(IqRecording((dir / "broken.wav").string(), {std::nullopt, rate, centreHz}),
                 detect::RecordingError);
}

TEST(IqRecording, RawPairsEndingInHalfASampleAreCutShort) {
    const testsupport::TempDir dir;
    writeBytes((dir / "night.cs16").string(), std::vector<std::uint8_t>(4 * 100 + 3, 0));
    IqRecording recording((dir / "night.cs16").string(), {std::nullopt, rate, centreHz});
    EXPECT_EQ(readAll(recording).size(), 100U);
    EXPECT_TRUE(recording.cutShort());
}

TEST(IqRecording, ADonglesRecordingFindsTheBeaconsEchoes) {
    // Bytes as the dongle gives them, quantised and with its DC offset: the echoes are found at
    // their Doppler shift.
    const testsupport::TempDir dir;
    testsupport::IqSignal signal(rate, beaconOffsetHz, 0.05, 9);
    signal.setDc({0.03F, 0.02F});
    signal.add(testsupport::ToneEcho{4, 320, 18, 0.3});
    signal.add(testsupport::ToneEcho{9, -410, 18, 0.3});
    writeBytes((dir / "night.cu8").string(), signal.bytes(IqFormat::unsigned8, 12));
    IqRecording recording((dir / "night.cu8").string(), {std::nullopt, rate, centreHz});
    detect::IqAnalysis analysis(recording.sampleRate(),
                                {recording.centreHz(), centreHz + beaconOffsetHz}, {});
    struct Sink : detect::AnalysisSink {
        std::vector<detect::Detection> echoes;
        void detection(const detect::Detection& d) override { echoes.push_back(d); }
    } sink;
    std::vector<std::complex<float>> block(8192);
    while (const std::size_t got = recording.read(block).frames) {
        analysis.feed(std::span(block).first(got), sink);
    }
    analysis.finish(sink);
    ASSERT_EQ(sink.echoes.size(), 2U);
    EXPECT_NEAR(sink.echoes[0].startSeconds, 4, 0.05);
    EXPECT_NEAR(*sink.echoes[0].dopplerHz, 320, 5);
    EXPECT_NEAR(sink.echoes[1].startSeconds, 9, 0.05);
    EXPECT_NEAR(*sink.echoes[1].dopplerHz, -410, 5);
}

} // namespace
