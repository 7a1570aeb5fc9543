/*
 * Hands a loaded creative's texts and pictures to the game and runs the loads that bring them. A
 * load starts in AdLoader, passes through the SDK core and comes back on the SDK's thread as a new
 * UnifiedNativeAd or an error. The loader and its pending loads share one state object, so a late
 * answer still finds that state alive after the loader is gone.
 */
#include "platform/ads/native_ad.h"

#include "platform/ads/sdk_core.h"
#include "platform/core/log.h"
#include "platform/services/url_opener.h"
#include "platform/ui/selectable.h"

namespace rb::ads {

UnifiedNativeAd::~UnifiedNativeAd() { Unregister(); }

std::vector<ui::SpriteRef> UnifiedNativeAd::GetImageTextures() const {
  if (!creative_ || !creative_->image) return {};
  return {creative_->image};
}
std::string UnifiedNativeAd::GetHeadlineText() const { return creative_ ? creative_->record.headline : ""; }
std::string UnifiedNativeAd::GetBodyText() const { return creative_ ? creative_->record.body : ""; }
std::string UnifiedNativeAd::GetCallToActionText() const { return creative_ ? creative_->record.callToAction : ""; }
std::string UnifiedNativeAd::GetAdvertiserText() const { return creative_ ? creative_->record.advertiser : ""; }
ui::SpriteRef UnifiedNativeAd::GetAdChoicesLogoTexture() const { return creative_ ? creative_->logo : nullptr; }
const std::string& UnifiedNativeAd::clickUrl() const {
  static const std::string none;
  return creative_ ? creative_->record.clickUrl : none;
}

// Takes the listener off the old button, so registering again or destroying the ad leaves no
// earlier click listener of this ad behind.
void UnifiedNativeAd::Unregister() {
  if (GameObject* o = target_.get())
    if (auto* button = o->GetComponent<ui::Button>()) button->onClick.RemoveListener(listener_);
  target_.reset();
  listener_ = 0;
}

bool UnifiedNativeAd::RegisterCallToActionGameObject(GameObject* object) {
  Unregister();
  if (destroyed_ || !object) return false;
  auto* button = object->GetComponent<ui::Button>();
  if (!button) {
    log::Warn("The native ad's click target '{}' has no button", object->Path());
    return false;
  }
  // The listener keeps its own copy of the address, so a tap does not reach back into the ad.
  const std::string url = clickUrl();
  listener_ = button->onClick.AddListener([url] {
    if (!url.empty()) UrlOpener::Open(url);
  });
  target_ = object;
  return true;
}

void UnifiedNativeAd::Destroy() {
  Unregister();
  destroyed_ = true;
}

AdLoader::AdLoader(std::string unitId, bool unified)
    : unitId_(std::move(unitId)), unified_(unified), core_(AdsSystem::CurrentCore()) {}

AdLoader::~AdLoader() { Destroy(); }

void AdLoader::LoadAd(const AdRequest& request) {
  auto core = core_.lock();
  // Once the world's SDK is gone or the loader is destroyed, the request is dropped and neither
  // event is raised.
  if (!core || shared_->destroyed) return;
  if (!unified_) {
    auto shared = shared_;
    core->Post([shared] { shared->failedToLoad.Raise(AdError{"the loader accepts no ad format"}); });
    return;
  }
  auto shared = shared_;
  core->Load(AdFormat::Native, unitId_, request, [shared](CreativeRef creative, std::string error) {
    if (shared->destroyed) return;
    if (!creative) return shared->failedToLoad.Raise(AdError{error});
    shared->loaded.Raise(std::make_shared<UnifiedNativeAd>(creative));
  });
}

void AdLoader::Destroy() {
  // The flag goes up before the lists are cleared, so an answer that arrives later stops at it.
  shared_->destroyed = true;
  shared_->loaded.Clear();
  shared_->failedToLoad.Clear();
}

}  // namespace rb::ads
