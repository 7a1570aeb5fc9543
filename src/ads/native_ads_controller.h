#pragma once
// A native-ad panel that fills itself with one native ad of the SDK: picture, headline, body, the install
// button with its call to action, and the ad-choices logo. It asks for an ad whenever its object becomes
// active (once the SDK is initialised and the facade's showAdsFlag is on), never twice while one is on its
// way, and puts the ad up on the frame after it has loaded.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/enum_range.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace rb::ads {
class AdLoader;
class UnifiedNativeAd;
}

namespace ramblast {

enum class AdStatus { FirstCall = 0, Loaded = 1, Progress = 2, Failed = 3 };

class Native_AdsController : public rb::Behaviour {
 public:
  bool unifiedNativeAdLoaded = false;
  std::shared_ptr<rb::ads::UnifiedNativeAd> nativeAd;     // the last one loaded
  std::shared_ptr<rb::ads::UnifiedNativeAd> newNativeAd;  // the one on the panel
  rb::ui::SpriteRef iconTexture;
  rb::Ref<rb::ui::RawImage> mainImage;
  rb::Ref<rb::ui::Text> headline;
  rb::Ref<rb::GameObject> installButton;
  rb::Ref<rb::ui::Text> text_btn;
  rb::Ref<rb::ui::RawImage> adChoice;
  rb::Ref<rb::ui::Text> mainBodyText;
  AdStatus adStatus = AdStatus::FirstCall;
  std::string nativeAdsID;
  std::vector<rb::Ref<rb::GameObject>> imageObjs;
  rb::Ref<rb::GameObject> nativePanel;

  Native_AdsController();
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void RequestNativeAd();

  int requestsMade() const { return requests_; }

 private:
  std::shared_ptr<rb::ads::AdLoader> loader_;
  int requests_ = 0;
};

}  // namespace ramblast
