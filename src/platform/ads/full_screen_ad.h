#pragma once
// Interstitials and rewarded ads: loaded, then shown over the whole screen by the SDK.
//
// Status: not loaded -> loading -> loaded or failed; loaded -> showing (Show) -> closed. A closed ad is
// used up: load a new one. IsLoaded may be asked from any thread. Notifications come on the SDK's thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/creative.h"
#include "platform/ads/sdk_event.h"

namespace rb::ads {

class SdkCore;

class FullScreenAd {
 public:
  ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  const std::string& adUnitId() const { return unitId_; }
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  bool IsShowing() const;  // on the screen now
  // Shows a loaded ad (on the frame thread); does nothing, with a log line, when none is loaded.
  void Show();
  // Drops the ad: no notification of it arrives after this.
  void Destroy();

 protected:
  FullScreenAd(AdFormat format, std::string unitId);

  enum class Status { None, Loading, Loaded, Failed, Showing, Closed };
  struct Shared {
    std::mutex mutex;
    Status status = Status::None;
    int generation = 0;
    std::atomic<bool> destroyed{false};
    CreativeRef creative;
    SdkEvent<> loaded, opening, closed;
    SdkEvent<AdError> failedToLoad, failedToShow;
    SdkEvent<Reward> earned;
  };
  std::shared_ptr<Shared> shared_;

 private:
  AdFormat format_;
  std::string unitId_;
  std::weak_ptr<SdkCore> core_;

 public:
  SdkEvent<>& OnAdLoaded = shared_->loaded;
  SdkEvent<AdError>& OnAdFailedToLoad = shared_->failedToLoad;
  SdkEvent<>& OnAdOpening = shared_->opening;
  SdkEvent<AdError>& OnAdFailedToShow = shared_->failedToShow;
  SdkEvent<>& OnAdClosed = shared_->closed;
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
};

// A rewarded ad plays its video with a countdown; only a video watched to its end pays, once, before it closes.
class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
  SdkEvent<Reward>& OnUserEarnedReward = shared_->earned;
};

}  // namespace rb::ads
