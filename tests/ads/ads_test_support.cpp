/*
 * Sets up a headless world with its store and ad SDK, adds an ad facade with test identifiers, and
 * drives frames by hand. NewWorld has to come first, since the other helpers all work on the world
 * it creates. Waiting is done by running frames until a condition holds, with a wall-clock limit
 * so that a load that never ends fails the test.
 */
#include "ads_test_support.h"

#include <chrono>
#include <thread>

#include "ads/varnix_admob.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/sdk_core.h"
#include "platform/store/store_system.h"

namespace ramblast::test {

rb::World& AdsTest::NewWorld(const std::string& server, bool offline) {
  // Frees the old world first; assigning the new one directly would build it while the old one
  // still lived.
  world_.reset();
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  o.dataDir = data_.path();
  o.offline = offline;
  world_ = std::make_unique<rb::World>(o);
  rb::StoreSystem::Install(*world_, data_.path());
  rb::ads::AdsSystem::Of(*world_).SetServer(server);
  return *world_;
}

Varnix_AdMob* AdsTest::AddFacade(bool showAdsFlag, bool showCustomNativeAdsFlag) {
  rb::GameObject* o = world_->CreateObject("Ads");
  // Kept inactive while the fields are filled, because the facade reads its settings on
  // activation.
  o->SetActive(false);
  auto* f = o->AddComponent<Varnix_AdMob>();
  f->_interstitialID = "test-interstitial";
  f->_rewarded_id = "test-rewarded";
  f->_bannerID = "test-banner";
  f->targetingKeyword = "cars";
  f->showAdsFlag = showAdsFlag;
  f->showCustomNativeAdsFlag = showCustomNativeAdsFlag;
  o->SetActive(true);
  return f;
}

bool AdsTest::Until(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    world_->Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void AdsTest::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame(1.0 / 60.0);
}

void AdsTest::WaitForAdsLoaded() {
  ASSERT_TRUE(Until([] {
    Varnix_AdMob* f = Varnix_AdMob::Instance();
    // The pointer checks come first, as the slots can still be empty in the early frames.
    return Varnix_AdMob::isAdmobInitialized && f && f->interstitialAd && f->interstitialAd->IsLoaded() &&
           !f->isInterstitialInProgress && f->mainMenuRewardedAd && f->mainMenuRewardedAd->IsLoaded() &&
           f->gamePlayRewardedAd && f->gamePlayRewardedAd->IsLoaded();
  }));
}

rb::ads::AdOverlay* AdsTest::Overlay() const { return world_->FindObjectOfType<rb::ads::AdOverlay>(); }

}  // namespace ramblast::test
