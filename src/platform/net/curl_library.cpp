/*
 * Opens libcurl at run time and hands out a table of its functions. CurlLibrary::Get holds one
 * static Opened, filled by Open on the first call: it loads the shared object, binds every entry
 * of the table by name, then runs curl's global initialisation. The outcome, success or failure,
 * is kept for the rest of the run, so a failed load is not tried again.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

namespace rb::net {

namespace {

struct Opened {
  CurlLibrary api{};
  bool ok = false;
  std::string error;
};

// A missing symbol leaves fn null and names it in error; the && chain in Open stops there, so the
// message names the first one missing.
template <class F>
bool Bind(void* lib, const char* name, F& fn, std::string& error) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) error = std::string("libcurl lacks ") + name;
  return fn != nullptr;
}

Opened Open() {
  Opened o;
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    // dlerror may return null, which must not be added to a string.
    const char* why = dlerror();
    o.error = std::string("libcurl cannot be loaded: ") + (why ? why : "unknown reason");
    return o;
  }
  CurlLibrary& a = o.api;
  std::string& e = o.error;
  o.ok = Bind(lib, "curl_global_init", a.global_init, e) && Bind(lib, "curl_easy_init", a.easy_init, e) &&
         Bind(lib, "curl_easy_setopt", a.easy_setopt, e) && Bind(lib, "curl_easy_getinfo", a.easy_getinfo, e) &&
         Bind(lib, "curl_easy_cleanup", a.easy_cleanup, e) &&
         Bind(lib, "curl_easy_strerror", a.easy_strerror, e) && Bind(lib, "curl_multi_init", a.multi_init, e) &&
         Bind(lib, "curl_multi_add_handle", a.multi_add_handle, e) &&
         Bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, e) &&
         Bind(lib, "curl_multi_perform", a.multi_perform, e) &&
         Bind(lib, "curl_multi_info_read", a.multi_info_read, e) && Bind(lib, "curl_multi_poll", a.multi_poll, e) &&
         Bind(lib, "curl_multi_wakeup", a.multi_wakeup, e) && Bind(lib, "curl_multi_cleanup", a.multi_cleanup, e) &&
         Bind(lib, "curl_slist_append", a.slist_append, e) && Bind(lib, "curl_slist_free_all", a.slist_free_all, e);
  // Runs inside the static initialisation in Get, so it happens once and before a caller can use
  // the table.
  if (o.ok && a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    o.ok = false;
    o.error = "libcurl cannot be initialised";
  }
  // The library stays loaded for the rest of the run: its threads and handles may outlive any one user.
  return o;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string* error) {
  static const Opened opened = Open();
  if (!opened.ok && error) *error = opened.error;
  return opened.ok ? &opened.api : nullptr;
}

}  // namespace rb::net
