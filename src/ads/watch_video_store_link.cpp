// The watch-video store asks for its rewarded videos through the facade; its own reachability check stays
// the app services' answer.
#include "ads/varnix_admob.h"
#include "rewards/rewarded_videos.h"

namespace ramblast {
namespace {
[[maybe_unused]] const bool installed = rewarded_videos::Install(nullptr, [] {
  if (Varnix_AdMob* facade = Varnix_AdMob::Instance()) facade->ShowRewardedAd();
});
}  // namespace
}  // namespace ramblast
