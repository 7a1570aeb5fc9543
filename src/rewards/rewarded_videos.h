#pragma once
// What the watch-video store needs from the rest of the app: whether the network can be reached (the app
// services) and the ad facade's ShowRewardedAd(), which plays a rewarded video whose payout comes back
// through Data_Container::RewardedAdWatched. They are installed where those live; until they are, the
// network counts as unreachable (the store says so to the player) and no video is asked for.
#include <functional>

namespace ramblast::rewarded_videos {

using Reachable = std::function<bool()>;
using ShowVideo = std::function<void()>;

// Either may be empty, which puts back the default above.
bool Install(Reachable reachable, ShowVideo showRewardedAd);

bool IsNetworkReachable();
void ShowRewardedAd();

}  // namespace ramblast::rewarded_videos
