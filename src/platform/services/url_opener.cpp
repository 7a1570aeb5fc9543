/*
 * Filters addresses by their text before handing them to a replaceable handler, which is SDL's
 * opener by default. Open is the path that applies the filter; ScopedHandler swaps the handler
 * that Open calls.
 */
#include "platform/services/url_opener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace rb {

namespace {

bool SystemOpen(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Warn("Could not open '{}': {}", url, SDL_GetError());
    return false;
  }
  return true;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

UrlOpener::Handler& UrlOpener::handler() {
  static Handler h = SystemOpen;
  return h;
}

bool UrlOpener::IsAllowed(const std::string& url) {
  // Read as unsigned, bytes of 0x80 and above pass, so UTF-8 text is not mistaken for control
  // characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const size_t colon = url.find(':');
  // No colon means no scheme, and a leading colon means an empty one.
  if (colon == std::string::npos || colon == 0) return false;
  const std::string scheme = Lower(url.substr(0, colon));
  const std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // A host must follow: "https://x", not "https:" or "https:/path".
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0 && rest[2] != '/';
  }
  // The store scheme needs only some text after the colon: "market:x" passes, "market:" does not.
  return scheme == kStoreScheme && !rest.empty();
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsAllowed(url)) {
    log::Warn("Refused to open '{}': only http, https and {} addresses are opened", url, kStoreScheme);
    return false;
  }
  log::Info("Opening {}", url);
  return handler()(url);
}

// Nested handlers must end in reverse order, or an older one is put back too late.
UrlOpener::ScopedHandler::ScopedHandler(Handler h) : previous_(std::move(handler())) { handler() = std::move(h); }
UrlOpener::ScopedHandler::~ScopedHandler() { handler() = std::move(previous_); }

}  // namespace rb
