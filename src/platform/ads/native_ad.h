#pragma once
// Native ads: the game lays out the ad's parts itself (picture, headline, body, call to action, the
// ad-choices logo) and registers the object a tap on which opens the ad.
//
//   auto loader = rb::ads::AdLoader::Builder(unitId).ForUnifiedNativeAd().Build();
//   loader->OnUnifiedNativeAdLoaded += [](std::shared_ptr<rb::ads::UnifiedNativeAd> ad) { ... };  // SDK thread
//   loader->LoadAd(rb::ads::AdRequest::Builder().Build());
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"
#include "platform/ads/creative.h"
#include "platform/ads/sdk_event.h"
#include "platform/core/object.h"

namespace rb {
class GameObject;
}

namespace rb::ads {

class SdkCore;

class UnifiedNativeAd {
 public:
  explicit UnifiedNativeAd(CreativeRef creative) : creative_(std::move(creative)) {}
  ~UnifiedNativeAd();
  UnifiedNativeAd(const UnifiedNativeAd&) = delete;
  UnifiedNativeAd& operator=(const UnifiedNativeAd&) = delete;

  std::vector<ui::SpriteRef> GetImageTextures() const;  // empty when the ad has no picture
  std::string GetHeadlineText() const;
  std::string GetBodyText() const;
  std::string GetCallToActionText() const;
  std::string GetAdvertiserText() const;
  ui::SpriteRef GetAdChoicesLogoTexture() const;
  const std::string& clickUrl() const;
  // Makes a button object open the ad when tapped (on the frame thread); false when it has no button.
  bool RegisterCallToActionGameObject(GameObject* object);
  void Destroy();
  bool destroyed() const { return destroyed_; }

 private:
  void Unregister();
  CreativeRef creative_;
  Ref<GameObject> target_;
  int listener_ = 0;
  bool destroyed_ = false;
};

class AdLoader {
 public:
  class Builder {
   public:
    explicit Builder(std::string unitId) : unitId_(std::move(unitId)) {}
    Builder& ForUnifiedNativeAd() { unified_ = true; return *this; }
    std::unique_ptr<AdLoader> Build() const { return std::unique_ptr<AdLoader>(new AdLoader(unitId_, unified_)); }

   private:
    std::string unitId_;
    bool unified_ = false;
  };
  ~AdLoader();
  void LoadAd(const AdRequest& request);
  void Destroy();

 private:
  AdLoader(std::string unitId, bool unified);
  struct Shared {
    std::atomic<bool> destroyed{false};
    SdkEvent<std::shared_ptr<UnifiedNativeAd>> loaded;
    SdkEvent<AdError> failedToLoad;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::string unitId_;
  bool unified_;
  std::weak_ptr<SdkCore> core_;

 public:
  SdkEvent<std::shared_ptr<UnifiedNativeAd>>& OnUnifiedNativeAdLoaded = shared_->loaded;
  SdkEvent<AdError>& OnAdFailedToLoad = shared_->failedToLoad;
};

}  // namespace rb::ads
