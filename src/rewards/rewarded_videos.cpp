/*
 * Holds two replaceable functions, one for reachability and one for showing a video, and falls
 * back to a default while a slot is empty.
 */
#include "rewards/rewarded_videos.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/app_services.h"

namespace ramblast::rewarded_videos {

namespace {
// A function-local static is built on first use, so Install also works during another file's
// static initialization.
Reachable& ReachableSlot() {
  static Reachable r;
  return r;
}
ShowVideo& ShowSlot() {
  static ShowVideo s;
  return s;
}
}  // namespace

bool Install(Reachable reachable, ShowVideo showRewardedAd) {
  ReachableSlot() = std::move(reachable);
  ShowSlot() = std::move(showRewardedAd);
  return true;
}

bool IsNetworkReachable() {
  if (ReachableSlot()) return ReachableSlot()();
  // Without a current world the answer is false and the services are not asked.
  return rb::World::Current() && rb::Services().IsNetworkReachable();
}

void ShowRewardedAd() {
  if (ShowSlot()) ShowSlot()();
  else rb::log::Info("watch-video store: no rewarded videos in this build; nothing is shown or paid");
}

}  // namespace ramblast::rewarded_videos
