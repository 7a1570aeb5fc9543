/*
 * Turns a number of seconds into clock text; hours are not carried into days, so 90000 gives
 * "25:00:00", and a negative wait shows as zeros.
 */
#include "platform/daily/countdown_text.h"

#include <cstdio>

namespace rb::daily {

std::string CountdownText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char out[32];
  std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return out;
}

}  // namespace rb::daily
