// SPDX-License-Identifier: MIT
#include "detect/alsa_library.h"

#include "detect/shared_library.h"
#include "platform/shown_text.h"

#include <cerrno>

namespace detect {
namespace {

// ALSA prints its own diagnostics to standard error; ours say the same in the observer's words.
void quiet(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
           const char* /*format*/, ...) {}

Alsa load() {
    // The name of the library the build was made against (Debian's libasound2).
    const SharedLibrary library("libasound.so.2", "open the sound device");
    Alsa alsa{};
    library.bind("snd_pcm_open", alsa.open);
    library.bind("snd_pcm_set_params", alsa.setParams);
    library.bind("snd_pcm_get_params", alsa.getParams);
    library.bind("snd_pcm_readi", alsa.readi);
    library.bind("snd_pcm_writei", alsa.writei);
    library.bind("snd_pcm_recover", alsa.recover);
    library.bind("snd_pcm_drain", alsa.drain);
    library.bind("snd_pcm_drop", alsa.drop);
    library.bind("snd_pcm_nonblock", alsa.nonblock);
    library.bind("snd_pcm_close", alsa.close);
    library.bind("snd_strerror", alsa.strerror);
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    library.bind("snd_lib_error_set_handler", setErrorHandler);
    setErrorHandler(quiet);
    return alsa;
}

} // namespace

const Alsa& alsa() {
    static const Alsa loaded = load();
    return loaded;
}

DeviceError deviceError(int alsaError, const std::string& device, const char* doing) {
    const int error = alsaError < 0 ? -alsaError : alsaError;
    const DeviceError::Cause cause =
        error == ENOENT || error == ENODEV || error == ENXIO ? DeviceError::Cause::missing
        : error == EBUSY || error == EAGAIN                  ? DeviceError::Cause::busy
                                                             : DeviceError::Cause::other;
    return {cause, std::string("cannot ") + doing + " the sound device \"" +
                       platform::shownText(device) + "\": " + alsa().strerror(-error)};
}

} // namespace detect
