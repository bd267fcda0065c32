#pragma once

#include <curl/curl.h>

namespace engine::network {

// The functions of libcurl that the client calls.
// clang-format off
#define LANTERN_CURL_FUNCTIONS(X) \
    X(curl_global_init) \
    X(curl_free) \
    X(curl_easy_strerror) \
    X(curl_easy_init) \
    X(curl_easy_cleanup) \
    X(curl_easy_setopt) \
    X(curl_easy_getinfo) \
    X(curl_easy_header) \
    X(curl_easy_escape) \
    X(curl_multi_init) \
    X(curl_multi_cleanup) \
    X(curl_multi_setopt) \
    X(curl_multi_add_handle) \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform) \
    X(curl_multi_poll) \
    X(curl_multi_wakeup) \
    X(curl_multi_info_read) \
    X(curl_share_init) \
    X(curl_share_cleanup) \
    X(curl_share_setopt) \
    X(curl_slist_append) \
    X(curl_slist_free_all) \
    X(curl_url) \
    X(curl_url_cleanup) \
    X(curl_url_get) \
    X(curl_url_set) \
    X(curl_version_info)

/// libcurl, opened on first use rather than linked: it and the libraries that it loads would lengthen every start,
/// also of the games that never go online. Call the functions that the header also defines as macros, the setopt and
/// getinfo ones, with their names in parentheses, `(curl->curl_easy_setopt)(...)`, or the macros take the call for one
/// to the linked library.
struct CurlLibrary {
#define LANTERN_CURL_FUNCTION(name) decltype(&::name) name = nullptr;
    LANTERN_CURL_FUNCTIONS(LANTERN_CURL_FUNCTION)
#undef LANTERN_CURL_FUNCTION
    // clang-format on

    /// Opens and initialises it the first time, from any thread. Null, with a line in the log, when it is missing
    /// or lacks a function; every transfer then fails.
    static const CurlLibrary* get();
};

}  // namespace engine::network
