/*
 * Keeps the two claim callbacks and calls them when a claim is reported; an empty one is skipped.
 * They are function-local statics, built on first use, so SetCallbacks also works during another
 * file's static initialisation.
 */
#include "platform/daily/daily_callbacks.h"

namespace rb::daily {

namespace {
ClaimCallback& DayCallback() {
  static ClaimCallback c;
  return c;
}
ClaimCallback& TimedCallback() {
  static ClaimCallback c;
  return c;
}
}  // namespace

bool SetCallbacks(ClaimCallback dayClaimed, ClaimCallback timedRewardClaimed) {
  DayCallback() = std::move(dayClaimed);
  TimedCallback() = std::move(timedRewardClaimed);
  return true;
}

void NotifyDayClaimed(int day) {
  if (DayCallback()) DayCallback()(day);
}

void NotifyTimedRewardClaimed(int index) {
  if (TimedCallback()) TimedCallback()(index);
}

}  // namespace rb::daily
