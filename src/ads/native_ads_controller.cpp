/*
 * Requests a native ad and copies its parts onto a panel. OnEnable takes the current unit id,
 * hides the panel and calls RequestNativeAd unless a request is in progress. The loader's
 * callbacks pass their result to the frame, where it is stored and unifiedNativeAdLoaded is
 * raised; Update consumes that flag, fills the panel and shows it. adStatus tracks the request
 * between these steps, and loader_ tells the current request from one it has replaced.
 */
#include "ads/native_ads_controller.h"

#include <exception>

#include "ads/varnix_admob.h"
#include "platform/ads/mobile_ads.h"
#include "platform/ads/native_ad.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ramblast {

// A starting value only: Awake and OnEnable overwrite it with the facade's id whenever the facade
// exists.
Native_AdsController::Native_AdsController() : nativeAdsID(Varnix_AdMob::kNativeTestUnit) {}

void Native_AdsController::Awake() {
  adStatus = AdStatus::FirstCall;
  if (Varnix_AdMob* facade = Varnix_AdMob::Instance()) nativeAdsID = facade->nativeAdsID;
}

void Native_AdsController::OnEnable() {
  try {
    Varnix_AdMob* facade = Varnix_AdMob::Instance();
    // Read again on each activation, as the facade may have been absent, or its id different, when
    // Awake ran.
    if (facade) nativeAdsID = facade->nativeAdsID;
    if (!facade || !Varnix_AdMob::isAdmobInitialized || !facade->showAdsFlag) return;
    if (rb::GameObject* panel = nativePanel.get()) panel->SetActive(false);
    if (adStatus != AdStatus::Progress) RequestNativeAd();
  } catch (const std::exception& e) {
    rb::log::Line(e.what());
  }
}

void Native_AdsController::RequestNativeAd() {
  if (nativeAd) nativeAd->Destroy();
  nativeAd.reset();
  adStatus = AdStatus::Progress;
  ++requests_;
  loader_ = rb::ads::AdLoader::Builder(nativeAdsID).ForUnifiedNativeAd().Build();
  // Used only as a mark of identity and never dereferenced. Each callback compares it with
  // loader_, so a result from a replaced request is dropped and cannot overwrite the newer one's
  // status.
  const rb::ads::AdLoader* loader = loader_.get();
  // The callbacks may run after this component is gone. They hold this reference instead of a bare
  // this, and stop when get() returns null.
  rb::Ref<Native_AdsController> self(this);
  // The loaded ad arrives on the SDK's thread: it is only stored, on the frame, and put up by Update.
  loader_->OnUnifiedNativeAdLoaded += [self, loader](std::shared_ptr<rb::ads::UnifiedNativeAd> ad) {
    rb::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, loader, ad] {
      Native_AdsController* c = self.get();
      if (!c || c->loader_.get() != loader) return;
      c->adStatus = AdStatus::Loaded;
      c->nativeAd = ad;
      c->unifiedNativeAdLoaded = true;
    });
  };
  loader_->OnAdFailedToLoad += [self, loader](rb::ads::AdError e) {
    rb::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, loader, e] {
      Native_AdsController* c = self.get();
      if (!c || c->loader_.get() != loader) return;
      c->adStatus = AdStatus::Failed;
      rb::log::Line("Native ad failed to load: " + e.message);
    });
  };
  // Comes last, so both handlers are attached before a result can arrive.
  loader_->LoadAd(rb::ads::AdRequest::Builder().Build());  // a plain request
}

void Native_AdsController::Update() {
  if (!unifiedNativeAdLoaded) return;
  unifiedNativeAdLoaded = false;
  // The ad that was on the panel is released only when a different one takes its place; without
  // the comparison the ad about to be shown would be destroyed.
  if (newNativeAd && newNativeAd != nativeAd) newNativeAd->Destroy();
  newNativeAd = nativeAd;
  if (!newNativeAd) return;
  const auto pictures = newNativeAd->GetImageTextures();
  // An ad without pictures leaves the image's earlier texture in place.
  if (rb::ui::RawImage* image = mainImage.get(); image && !pictures.empty()) image->SetTexture(pictures.front());
  if (rb::ui::Text* t = headline.get()) t->SetText(newNativeAd->GetHeadlineText());
  if (rb::ui::Text* t = text_btn.get()) t->SetText(newNativeAd->GetCallToActionText());
  newNativeAd->RegisterCallToActionGameObject(installButton.get());
  if (rb::ui::RawImage* logo = adChoice.get()) logo->SetTexture(newNativeAd->GetAdChoicesLogoTexture());
  if (rb::ui::Text* t = mainBodyText.get()) t->SetText(newNativeAd->GetBodyText());
  // Shown after all parts are set, so the panel does not appear half filled.
  if (rb::GameObject* panel = nativePanel.get()) panel->SetActive(true);
}

REGISTER_BEHAVIOUR(Native_AdsController, Field("mainImage", &Native_AdsController::mainImage),
                   Field("headline", &Native_AdsController::headline),
                   Field("installButton", &Native_AdsController::installButton),
                   Field("text_btn", &Native_AdsController::text_btn), Field("adChoice", &Native_AdsController::adChoice),
                   Field("mainBodyText", &Native_AdsController::mainBodyText),
                   Field("nativeAdsID", &Native_AdsController::nativeAdsID),
                   Field("imageObjs", &Native_AdsController::imageObjs),
                   Field("nativePanel", &Native_AdsController::nativePanel),
                   Op("RequestNativeAd", &Native_AdsController::RequestNativeAd))

}  // namespace ramblast
