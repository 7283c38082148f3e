// SPDX-License-Identifier: MIT
#include "platform/mapped_text.h"

#include "platform/special_bytes.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>

namespace platform {
namespace {

// A read of mapped bytes that a page gone from under it (its file cut short) breaks off: the
// system's SIGBUS for it jumps back to where the read began instead of ending the process.
struct BusGuard {
    sigjmp_buf back;
    const char* from;
    const char* to;
};

[[gnu::tls_model("initial-exec")]] thread_local BusGuard* activeGuard = nullptr;
struct sigaction before {};

void onBusError(int signal, siginfo_t* info, void* context) {
    BusGuard* const guard = activeGuard;
    const auto* const at = static_cast<const char*>(info->si_addr);
    if (guard != nullptr && at >= guard->from && at < guard->to) {
        activeGuard = nullptr;
        siglongjmp(guard->back, 1);
    }
    // Not a read of ours: as before the guard was set up. Under the default action the fault
    // comes again when the handler returns, and ends the process as it would have.
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    } else {
        ::sigaction(SIGBUS, &before, nullptr);
    }
}

void installBusGuard() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // Not blocked while handled, so that the jump back leaves the signal mask as it was
        // without saving it on every read.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &before);
    });
}

// Runs work, which reads the mapped bytes from..to and writes only into memory made ready
// before (it allocates nothing and holds no lock, so breaking it off leaves nothing half
// done); false when a page of them was gone.
template <typename Work> bool guarded(const char* from, const char* to, Work& work) {
    BusGuard guard;
    guard.from = from;
    guard.to = to;
    if (sigsetjmp(guard.back, 0) != 0) {
        return false;
    }
    activeGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    activeGuard = nullptr;
    return true;
}

const char* lineEnd(const char* p, const char* end) {
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return lf == nullptr ? end : static_cast<const char*>(lf);
}

} // namespace

std::unique_ptr<MappedText> MappedText::map(int fd, std::size_t size) {
    void* const bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED) {
        return nullptr;
    }
    installBusGuard();
    return std::unique_ptr<MappedText>(new MappedText(static_cast<const char*>(bytes), size));
}

MappedText::~MappedText() {
    ::munmap(const_cast<char*>(bytes_), length_);
}

std::string MappedText::row(std::size_t offset, std::size_t skip, std::size_t limit) const {
    const char* const end = bytes_ + std::min(end_, length_);
    const char* begin = bytes_ + std::min(offset, end_);
    auto find = [&] {
        for (; skip > 0 && begin < end; --skip) {
            begin = lineEnd(begin, end) + 1;
        }
        begin = std::min(begin, end);
        if (limit > static_cast<std::size_t>(end - begin)) {
            limit = static_cast<std::size_t>(lineEnd(begin, end) - begin);
        }
    };
    if (!guarded(bytes_, bytes_ + length_, find)) {
        return {};
    }
    std::string row(limit, '\0');
    std::size_t kept = 0;
    auto copy = [&] {
        for (const char* p = begin; p < end && kept < limit; ++p) {
            const char c = *p;
            if (c == '\n' || c == endOfText) {
                break;
            }
            if (c != '\r') {
                row[kept++] = c;
            }
        }
    };
    if (!guarded(bytes_, bytes_ + length_, copy)) {
        return {};
    }
    row.resize(kept);
    return row;
}

} // namespace platform
