// SPDX-License-Identifier: MIT
#pragma once

#include "detect/errors.h"

#include <alsa/asoundlib.h>
#include <string>

namespace detect {

// The part of ALSA's library the capture and the playback use, loaded when the first device is
// opened: a program that never opens the sound does not carry it.
struct Alsa {
    decltype(&snd_pcm_open) open;
    decltype(&snd_pcm_set_params) setParams;
    decltype(&snd_pcm_get_params) getParams;
    decltype(&snd_pcm_readi) readi;
    decltype(&snd_pcm_writei) writei;
    decltype(&snd_pcm_recover) recover;
    decltype(&snd_pcm_drain) drain;
    decltype(&snd_pcm_drop) drop;
    decltype(&snd_pcm_nonblock) nonblock;
    decltype(&snd_pcm_close) close;
    decltype(&snd_strerror) strerror;
};

// Loaded once for the process (safe from any thread); a failure is thrown again at the next
// opening, which tries again. Throws AudioError with the loader's reason.
const Alsa& alsa();

// The error of an ALSA call on a device: its cause from the error number, the message naming
// the device and ALSA's text.
DeviceError deviceError(int alsaError, const std::string& device, const char* doing);

} // namespace detect
