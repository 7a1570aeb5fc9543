/*
 * Reads time through one replaceable source, the system clock by default, so replacing it changes
 * both Now and UnixSeconds.
 */
#include "platform/services/utc_clock.h"

namespace rb {

UtcClock::Source& UtcClock::source() {
  static Source s = [] { return std::chrono::system_clock::now(); };
  return s;
}

UtcClock::TimePoint UtcClock::Now() { return source()(); }

int64_t UtcClock::UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

UtcClock::ScopedSource::ScopedSource(Source s) : previous_(std::move(source())) { source() = std::move(s); }
UtcClock::ScopedSource::~ScopedSource() { source() = std::move(previous_); }

// The source reads now_ through `this`, so Set and Advance show at once; now_ is declared first
// and outlives it.
UtcClock::ScopedFixed::ScopedFixed(int64_t unixSeconds)
    : now_(TimePoint(std::chrono::seconds(unixSeconds))), source_([this] { return now_; }) {}

void UtcClock::ScopedFixed::Set(int64_t unixSeconds) { now_ = TimePoint(std::chrono::seconds(unixSeconds)); }

}  // namespace rb
