// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace detect {

// A failure of the audio side; the message is what the observer reads.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A recording that cannot be opened or read, or whose format is not one the library knows.
class RecordingError : public AudioError {
public:
    using AudioError::AudioError;
};

// A band that cannot be analysed: not LOW:HIGH, or beyond what the sample rate can show.
class BandError : public AudioError {
public:
    using AudioError::AudioError;
};

// A setting of the [audio] section that is not of its form.
class SettingError : public AudioError {
public:
    using AudioError::AudioError;
};

// Kept sound that cannot be written (a full disk, a folder that may not be written) or read
// back.
class KeptSoundError : public AudioError {
public:
    using AudioError::AudioError;
};

// A sound device that cannot be opened or read.
class DeviceError : public AudioError {
public:
    enum class Cause {
        missing, // no such device, no sound card
        busy,    // another program holds it
        other,
    };
    DeviceError(Cause cause, const std::string& message) : AudioError(message), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

} // namespace detect
