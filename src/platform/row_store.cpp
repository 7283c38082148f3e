// SPDX-License-Identifier: MIT
#include "platform/row_store.h"

#include "platform/errors.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::detail {

void refuseRow() {
    throw InsertError("Unable to insert a line");
}

bool prefault(char* from, char* to) {
#if defined(MADV_POPULATE_WRITE)
    // From the start of from's page: every page of the range holds bytes of the buffer, so all
    // of them are mapped.
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    char* const start = from - reinterpret_cast<std::uintptr_t>(from) % page;
    return from >= to ||
           ::madvise(start, static_cast<std::size_t>(to - start), MADV_POPULATE_WRITE) == 0;
#else
    static_cast<void>(from);
    static_cast<void>(to);
    return false;
#endif
}

} // namespace platform::detail
