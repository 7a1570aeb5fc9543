#pragma once
// Opens a web address in the system's browser or store app. Only http, https and the store's own scheme
// ("market") are opened; anything else (file:, javascript:, a bare path, a command) is refused with a log
// line. The address goes to SDL's URL opener, which starts the system's handler without a shell.
//
//   if (!rb::UrlOpener::Open("https://play.google.com/store/apps/details?id=" + id)) { ... }
//
// Tests replace the system call so that no browser starts:
//   rb::UrlOpener::ScopedHandler fake([&](const std::string& url) { opened.push_back(url); return true; });
#include <functional>
#include <string>

namespace rb {

class UrlOpener {
 public:
  using Handler = std::function<bool(const std::string& url)>;
  static constexpr const char* kStoreScheme = "market";

  // Whether the address has one of the schemes that may be opened (case-insensitive) and no control
  // characters or spaces.
  static bool IsAllowed(const std::string& url);
  // Opens the address when allowed; false when refused or when the system could not open it.
  static bool Open(const std::string& url);

  // Replaces the system call while it lives.
  class ScopedHandler {
   public:
    explicit ScopedHandler(Handler h);
    ~ScopedHandler();
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

   private:
    Handler previous_;
  };

 private:
  static Handler& handler();
};

}  // namespace rb
