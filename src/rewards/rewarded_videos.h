#pragma once
// What the watch-video store needs from the rest of the app: whether the network can be reached and the ad
// facade's ShowRewardedAd(), which plays a rewarded video whose payout comes back through
// Data_Container::RewardedAdWatched on the frame thread.
//
// Reachability is the app services' answer (rb::Services().IsNetworkReachable(): the last result of a check
// made off the frame thread, never reachable with --offline). Until the ad facade installs its
// ShowRewardedAd, a request for a video is logged and nothing is shown, so nothing is paid.
#include <functional>

namespace ramblast::rewarded_videos {

using Reachable = std::function<bool()>;
using ShowVideo = std::function<void()>;

// Replaces either; an empty one puts back the default above (tests install their own network).
bool Install(Reachable reachable, ShowVideo showRewardedAd);

bool IsNetworkReachable();
void ShowRewardedAd();

}  // namespace ramblast::rewarded_videos
