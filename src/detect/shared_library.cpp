// SPDX-License-Identifier: MIT
#include "detect/shared_library.h"

#include <dlfcn.h>

namespace detect {

SharedLibrary::SharedLibrary(const char* soname, const char* doing)
    : soname_(soname), doing_(doing), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        throw AudioError("cannot " + doing_ + ": " + soname_ + " cannot be loaded (" +
                         (reason != nullptr ? reason : "no reason given") + ")");
    }
}

void* SharedLibrary::symbol(const char* name) const {
    void* found = ::dlsym(handle_, name);
    if (found == nullptr) {
        throw AudioError("cannot " + doing_ + ": " + soname_ + " has no " + name);
    }
    return found;
}

} // namespace detect
