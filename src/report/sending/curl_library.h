// SPDX-License-Identifier: MIT
#pragma once

#include <curl/curl.h>

namespace report {

// The part of libcurl a send uses, loaded the first time one is made: a program that never
// sends (or has not yet) carries neither libcurl nor its TLS and login libraries.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* easy);
    void (*easy_cleanup)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    char* (*easy_escape)(CURL* easy, const char* text, int length);
    void (*free)(void* pointer);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// The library, loaded and initialised once for the process (safe from any thread). Throws
// ReportError with the loader's reason when it cannot be loaded.
const CurlLibrary& curlLibrary();

} // namespace report
