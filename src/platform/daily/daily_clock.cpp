/*
 * Reads the time from one shared, replaceable source, or from the system clock while that source
 * is empty.
 */
#include "platform/daily/daily_clock.h"

namespace rb::daily {

namespace {
int64_t SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Clock::Source& Clock::source() {
  static Source s;
  return s;
}

int64_t Clock::UnixSeconds() { return source() ? source()() : SystemSeconds(); }

void Clock::SetSource(Source s) { source() = std::move(s); }

// The lambda reads now_ through this object, so later changes to it show at once. Nested instances
// must end in reverse order, as each puts back the source it took.
Clock::ScopedFixed::ScopedFixed(int64_t unixSeconds) : now_(unixSeconds), previous_(std::move(source())) {
  source() = [this] { return now_; };
}

Clock::ScopedFixed::~ScopedFixed() { source() = std::move(previous_); }

}  // namespace rb::daily
