#pragma once
// The clock the daily rewards run on: UTC seconds since 1970. Tests stand it still at a chosen moment:
//
//   rb::daily::Clock::ScopedFixed at(1767225600);   // 2026-01-01 00:00:00 UTC while it lives
//   at.Advance(std::chrono::hours(25));
//
// It reads the system's UTC clock; a clock the app offers for the whole game takes its place through
// SetSource (the app services install theirs at start).
#include <chrono>
#include <cstdint>
#include <functional>

namespace rb::daily {

class Clock {
 public:
  using Source = std::function<int64_t()>;  // UTC seconds since 1970

  static int64_t UnixSeconds();
  // Where the readings come from; an empty source means the system clock.
  static void SetSource(Source source);

  class ScopedFixed {
   public:
    explicit ScopedFixed(int64_t unixSeconds);
    ~ScopedFixed();
    ScopedFixed(const ScopedFixed&) = delete;
    ScopedFixed& operator=(const ScopedFixed&) = delete;
    void Advance(std::chrono::seconds by) { now_ += by.count(); }
    void Set(int64_t unixSeconds) { now_ = unixSeconds; }

   private:
    int64_t now_;
    Source previous_;
  };

 private:
  static Source& source();
};

}  // namespace rb::daily
