// SPDX-License-Identifier: MIT
#pragma once

#include "detect/errors.h"

#include <string>

namespace detect {

// A library the build was made against, loaded the first time it is needed: a program that
// never opens the sound (or has not yet) carries neither ALSA's library nor the FFT's.
class SharedLibrary {
public:
    // Throws AudioError with the loader's reason; `doing` says what could then not be done.
    SharedLibrary(const char* soname, const char* doing);

    template <typename Function> void bind(const char* name, Function& function) const {
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    std::string soname_;
    std::string doing_;
    void* handle_;
};

} // namespace detect
