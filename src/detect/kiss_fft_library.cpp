// SPDX-License-Identifier: MIT
#include "detect/kiss_fft_library.h"

#include "detect/shared_library.h"

namespace detect {
namespace {

KissFftLibrary load() {
    const SharedLibrary library(KISSFFT_SONAME, "analyse the sound");
    KissFftLibrary kiss{};
    library.bind("kiss_fftr_alloc", kiss.realAlloc);
    library.bind("kiss_fftr", kiss.real);
    library.bind("kiss_fft_alloc", kiss.complexAlloc);
    library.bind("kiss_fft", kiss.complex);
    return kiss;
}

} // namespace

const KissFftLibrary& kissFftLibrary() {
    static const KissFftLibrary kiss = load();
    return kiss;
}

} // namespace detect
