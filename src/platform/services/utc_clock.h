#pragma once
// The UTC wall clock (daily rewards, downloads stamped with the time). Tests set it to a fixed moment.
//
//   int64_t now = rb::UtcClock::UnixSeconds();
//   rb::UtcClock::ScopedFixed at(1767225600);   // 2026-01-01 00:00:00 UTC while it lives
#include <chrono>
#include <cstdint>
#include <functional>

namespace rb {

class UtcClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Source = std::function<TimePoint()>;

  static TimePoint Now();
  static int64_t UnixSeconds();

  // Replaces the clock while it lives (nested replacements restore in order).
  class ScopedSource {
   public:
    explicit ScopedSource(Source s);
    ~ScopedSource();
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;

   private:
    Source previous_;
  };
  // A clock that stands still at `unixSeconds` and moves only through Advance.
  class ScopedFixed {
   public:
    explicit ScopedFixed(int64_t unixSeconds);
    void Advance(std::chrono::seconds by) { now_ += by; }
    void Set(int64_t unixSeconds);

   private:
    TimePoint now_;
    ScopedSource source_;
  };

 private:
  static Source& source();
};

}  // namespace rb
