// SPDX-License-Identifier: MIT
#include "report/sending/curl_library.h"

#include "report/report_errors.h"
#include "report/wording.h"

#include <dlfcn.h>
#include <string>

namespace report {
namespace {

// The name of the library the build was made against (Debian's libcurl4).
constexpr const char* soname = "libcurl.so.4";

template <typename Function> void bind(void* handle, const char* name, Function& function) {
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr) {
        throw ReportError(
            say({"cannot send: %1 has no %2", "отправка невозможна: в %1 нет %2"}, {soname, name}));
    }
    function = reinterpret_cast<Function>(symbol);
}

CurlLibrary load() {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        throw ReportError(say({"cannot send: libcurl cannot be loaded (%1)",
                               "отправка невозможна: libcurl не загружается (системная причина: "
                               "%1)"},
                              {reason != nullptr ? reason : soname}));
    }
    CurlLibrary library{};
    bind(handle, "curl_global_init", library.global_init);
    bind(handle, "curl_easy_init", library.easy_init);
    bind(handle, "curl_easy_setopt", library.easy_setopt);
    bind(handle, "curl_easy_perform", library.easy_perform);
    bind(handle, "curl_easy_cleanup", library.easy_cleanup);
    bind(handle, "curl_easy_strerror", library.easy_strerror);
    bind(handle, "curl_easy_escape", library.easy_escape);
    bind(handle, "curl_free", library.free);
    bind(handle, "curl_slist_append", library.slist_append);
    bind(handle, "curl_slist_free_all", library.slist_free_all);
    library.global_init(CURL_GLOBAL_DEFAULT);
    return library;
}

} // namespace

const CurlLibrary& curlLibrary() {
    // Loaded once; a failure is thrown again at the next call, which tries again.
    static const CurlLibrary library = load();
    return library;
}

} // namespace report
