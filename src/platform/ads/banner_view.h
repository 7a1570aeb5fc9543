#pragma once
// A banner: loaded for a unit, size and position, and put on the screen by the SDK as soon as it has
// loaded, over the game and the menus, until destroyed. A tap opens the ad's address.
#include <atomic>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/sdk_event.h"

namespace rb::ads {

class SdkCore;

class BannerView {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Destroy();
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return shared_->loaded_.load(); }

 private:
  struct Shared {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> loaded_{false};
    std::atomic<int> generation{0};
    SdkEvent<> loaded;
    SdkEvent<AdError> failedToLoad;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  std::weak_ptr<SdkCore> core_;

 public:
  SdkEvent<>& OnAdLoaded = shared_->loaded;
  SdkEvent<AdError>& OnAdFailedToLoad = shared_->failedToLoad;
};

}  // namespace rb::ads
