#pragma once
// A wait as the panels show it: "05:12:33" (hours, minutes, seconds; hours may pass 24 when the clock
// was set back), rounded up so that "00:00:00" shows only when the wait is over.
#include <cstdint>
#include <string>

namespace rb::daily {

std::string CountdownText(int64_t seconds);

}  // namespace rb::daily
