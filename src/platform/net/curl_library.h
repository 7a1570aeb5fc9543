#pragma once
// libcurl, opened when the first request is made rather than with the program: most runs (headless ones,
// offline ones) fetch nothing, and libcurl with the TLS and Kerberos libraries it pulls in weighs several
// megabytes of mapped pages. Only http_client.cpp uses this.
#include <string>

#include <curl/curl.h>

namespace rb::net {

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                          int* ready);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);

  // The library, opened and initialised on the first call (from any thread); nullptr when it cannot be,
  // with the reason in `error`.
  static const CurlLibrary* Get(std::string* error = nullptr);
};

}  // namespace rb::net
