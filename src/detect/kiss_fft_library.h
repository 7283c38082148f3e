// SPDX-License-Identifier: MIT
#pragma once

#include <kiss_fft.h>
#include <kiss_fftr.h>

namespace detect {

// kissfft's transforms, real and complex, loaded at the first transform made.
struct KissFftLibrary {
    decltype(&kiss_fftr_alloc) realAlloc;
    decltype(&kiss_fftr) real;
    decltype(&kiss_fft_alloc) complexAlloc;
    decltype(&kiss_fft) complex;
};

// Loaded once for the process (safe from any thread); a failure is thrown again at the next
// call, which tries again. Throws AudioError when the library cannot be loaded.
const KissFftLibrary& kissFftLibrary();

} // namespace detect
