#pragma once
// The diagnostic log. The game's log lines ("Level Fail Called", " Coins Added", ...) go through it;
// they are for developers, never shown to the player.
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace rb::log {

template <class... A> void Debug(spdlog::format_string_t<A...> f, A&&... a) { spdlog::debug(f, std::forward<A>(a)...); }
template <class... A> void Info(spdlog::format_string_t<A...> f, A&&... a) { spdlog::info(f, std::forward<A>(a)...); }
template <class... A> void Warn(spdlog::format_string_t<A...> f, A&&... a) { spdlog::warn(f, std::forward<A>(a)...); }
template <class... A> void Error(spdlog::format_string_t<A...> f, A&&... a) { spdlog::error(f, std::forward<A>(a)...); }
inline void Line(const std::string& text) { spdlog::info("{}", text); }

// Sends the log to standard error with the given level ("debug", "info", "warn", "error", "off").
void Configure(const std::string& level);

// Keeps every line logged while it lives, for tests that check the game's log lines.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;
  void Clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace rb::log
