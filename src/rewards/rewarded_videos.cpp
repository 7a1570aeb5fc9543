#include "rewards/rewarded_videos.h"

namespace ramblast::rewarded_videos {

namespace {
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

bool IsNetworkReachable() { return ReachableSlot() && ReachableSlot()(); }

void ShowRewardedAd() {
  if (ShowSlot()) ShowSlot()();
}

}  // namespace ramblast::rewarded_videos
