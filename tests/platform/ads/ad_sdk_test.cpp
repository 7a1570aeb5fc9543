// The ad SDK on the game's own content: the house inventory, the screens, and ramblast-adserver on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/mobile_ads.h"
#include "platform/ads/native_ad.h"
#include "platform/ads/sdk_core.h"
#include "platform/core/world.h"
#include "platform/services/url_opener.h"
#include "platform/ui/selectable.h"
#include "support/ad_server_process.h"

namespace {

using namespace std::chrono_literals;
using rb::ads::AdOverlay;

// Plays the part of the game for the ad SDK: the test thread runs the frames by hand while the SDK
// loads ads on threads of its own. Each test starts with a fresh world set to the house ads, and
// may replace it or name a server before initializing. The usual path is to initialize, load, run
// frames until the ad is ready, show it, and then look up the resulting object in the world. SDK
// notifications can arrive on another thread, so what they write is atomic, guarded by a lock, or
// published through an atomic flag. Ads are locals of the test, so they are gone before the world
// is.
class AdSdkTest : public ::testing::Test {
 protected:
  void SetUp() override { NewWorld(false); }

  void NewWorld(bool offline) {
    // Ends the old world before the new one is built. Plain assignment would construct the second
    // while the first still existed.
    world_.reset();
    rb::RunOptions o;
    o.contentDir = RAMBLAST_SOURCE_DIR "/content";
    o.offline = offline;
    world_ = std::make_unique<rb::World>(o);
    rb::ads::AdsSystem::Of(*world_).SetServer("");  // the house ads, whatever the environment says
  }

  // Runs frames (with the SDK's threads going on beside them) until `done`, at most 20 real seconds.
  bool Until(const std::function<bool()>& done) {
    // The deadline uses the steady clock because the SDK's threads work in real time, whatever the
    // frames count. The condition is tested before the deadline, so one that already holds costs
    // no frame.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      world_->Frame(1.0 / 60.0);
      // Leaves the other threads some time to work instead of spinning through frames.
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Sixty frames count as one second for the world, however fast they run, so long waits cost the
  // test little.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame(1.0 / 60.0);
  }
  // The callback writes to a local through a reference, so this must not return before the
  // callback has run.
  void Initialize() {
    std::atomic<bool> ready{false};
    rb::ads::MobileAds::Initialize([&](rb::ads::InitializationStatus) { ready = true; });
    ASSERT_TRUE(Until([&] { return ready.load(); }));
  }
  // nullptr when nothing is on screen, which is how the tests check that no ad shows.
  AdOverlay* Overlay() const { return world_->FindObjectOfType<AdOverlay>(); }

  std::unique_ptr<rb::World> world_;
};

TEST_F(AdSdkTest, NotificationsComeOnTheSdksThreadAndTheExecutorRunsOnTheFrame) {
  const auto frameThread = std::this_thread::get_id();
  std::atomic<bool> ready{false};
  // A plain variable is enough: it is written before ready is set and read only after ready has
  // been seen as true.
  std::thread::id initThread;
  rb::ads::MobileAds::Initialize([&](rb::ads::InitializationStatus s) {
    initThread = std::this_thread::get_id();
    EXPECT_EQ(s.source, "house");
    ready = true;
  });
  ASSERT_TRUE(Until([&] { return ready.load(); }));
  EXPECT_NE(initThread, frameThread);

  std::thread::id ranOn;
  bool ran = false;
  rb::ads::MobileAdsEventExecutor::ExecuteInUpdate([&] {
    ranOn = std::this_thread::get_id();
    ran = true;
  });
  EXPECT_FALSE(ran);  // not before the next frame
  Frames(1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, frameThread);
}

TEST_F(AdSdkTest, AnInterstitialShowsItsPictureAndItsCloseButtonAfterAFewSeconds) {
  Initialize();
  rb::ads::InterstitialAd ad("house-interstitial");
  std::atomic<int> loaded{0}, closed{0};
  ad.OnAdLoaded += [&] { ++loaded; };
  ad.OnAdClosed += [&] { ++closed; };
  ad.LoadAd(rb::ads::AdRequest::Builder().Build());
  ASSERT_TRUE(Until([&] { return ad.IsLoaded(); }));
  EXPECT_EQ(loaded, 1);

  ad.Show();
  AdOverlay* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  // The overlay belongs to the persistent scene, so a scene change behind the ad does not take it
  // away.
  EXPECT_EQ(overlay->gameObject()->scene(), &world_->persistentScene());
  ASSERT_NE(overlay->picture.get(), nullptr);
  EXPECT_TRUE(overlay->picture->hasSprite());
  EXPECT_EQ(overlay->headline->GetText(), "Desert Rampage");
  EXPECT_FALSE(ad.IsLoaded());  // being shown: used up
  // After 60 frames, one second, the button is still hidden. Another 150 make 210 frames, or 3.5
  // seconds, so it must appear somewhere between the two.
  Frames(60);
  EXPECT_FALSE(overlay->closeShown());
  Frames(150);  // 3.5 s of real time
  EXPECT_TRUE(overlay->closeShown());

  overlay->Close();
  ASSERT_TRUE(Until([&] { return closed.load() == 1; }));
  // The notification and the removal are separate: the overlay is looked for again only after one
  // more frame.
  Frames(1);
  EXPECT_EQ(Overlay(), nullptr);
  ad.Show();  // a closed ad does not show again
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(AdSdkTest, ARewardedVideoPaysOnceWhenWatchedToItsEndAndNothingWhenClosedEarly) {
  Initialize();
  for (bool watchToTheEnd : {true, false}) {
    SCOPED_TRACE(watchToTheEnd ? "watched" : "closed early");
    // Each pass loads an ad of its own, since one that has been shown is used up.
    rb::ads::RewardedAd ad("house-rewarded");
    std::atomic<int> earned{0}, closed{0};
    ad.OnUserEarnedReward += [&](rb::ads::Reward r) {
      EXPECT_EQ(r.amount, 1);
      ++earned;
    };
    ad.OnAdClosed += [&] { ++closed; };
    ad.LoadAd(rb::ads::AdRequest::Builder().Build());
    ASSERT_TRUE(Until([&] { return ad.IsLoaded(); }));
    ad.Show();
    AdOverlay* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->closeShown());  // a rewarded video may be closed at any time
    world_->time().SetTimeScale(0);       // the game paused behind it: the video still plays
    Frames(60);
    // One second has been played and 14 remain, so the video runs for 15 seconds.
    EXPECT_EQ(overlay->countdown->GetText(), "Reward in 14 s");
    const auto first = overlay->picture->texture();
    Frames(8);
    EXPECT_NE(overlay->picture->texture(), first);  // the video moves on
    if (watchToTheEnd) {
      // With the 68 frames already run this makes 908, just past the 900 of the full 15 seconds.
      Frames(14 * 60);
      EXPECT_TRUE(overlay->earned());
      EXPECT_EQ(overlay->countdown->GetText(), "Reward earned");
      // Two more seconds after the end give a second payment the chance to happen; the count below
      // must still be 1.
      Frames(120);
    }
    overlay->Close();
    ASSERT_TRUE(Until([&] { return closed.load() == 1; }));
    // Read only once the close notification is in, so the early pass shows that closing itself
    // pays nothing.
    EXPECT_EQ(earned, watchToTheEnd ? 1 : 0);
    // Both passes share the world, so the pause must not carry over into the next one.
    world_->time().SetTimeScale(1);
  }
}

TEST_F(AdSdkTest, OfflineEveryLoadFailsAndNothingShows) {
  // Replaces the online world made by SetUp. Initializing still succeeds offline; it is the load
  // that fails.
  NewWorld(true);
  Initialize();
  rb::ads::RewardedAd ad("house-rewarded");
  std::string error;
  std::atomic<bool> failed{false};
  ad.OnAdFailedToLoad += [&](rb::ads::AdError e) {
    error = e.message;
    failed = true;
  };
  ad.LoadAd(rb::ads::AdRequest::Builder().Build());
  ASSERT_TRUE(Until([&] { return failed.load(); }));
  EXPECT_EQ(error, "No network connection");
  EXPECT_FALSE(ad.IsLoaded());
  // Showing an ad that never loaded must do nothing, because the game may call it without asking
  // first.
  ad.Show();
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(AdSdkTest, ABannerGoesUpWhenLoadedAtItsPositionAndComesDownWhenDestroyed) {
  Initialize();
  // Held by pointer so that the test can destroy the banner while the world goes on.
  auto banner = std::make_unique<rb::ads::BannerView>("house-banner", rb::ads::AdSize::Banner, rb::ads::AdPosition::Top);
  banner->LoadAd(rb::ads::AdRequest::Builder().Build());
  rb::ads::AdBanner* shown = nullptr;
  // There is no call to show a banner: it appears by itself after loading, so the test polls for
  // its object and keeps the pointer it finds.
  ASSERT_TRUE(Until([&] { return (shown = world_->FindObjectOfType<rb::ads::AdBanner>()) != nullptr; }));
  EXPECT_EQ(shown->position(), rb::ads::AdPosition::Top);
  auto* strip = shown->gameObject()->FindChild("Strip")->GetComponent<rb::ui::RectTransform>();
  // Anchors count from the bottom left, so (0.5, 1) is the middle of the top edge.
  EXPECT_EQ(strip->anchorMin, glm::vec2(0.5f, 1));
  EXPECT_EQ(strip->sizeDelta, glm::vec2(320, 50));
  banner.reset();
  Frames(1);
  EXPECT_EQ(world_->FindObjectOfType<rb::ads::AdBanner>(), nullptr);
}

TEST_F(AdSdkTest, ANativeAdOpensItsAddressFromTheRegisteredButton) {
  Initialize();
  auto loader = rb::ads::AdLoader::Builder("house-native").ForUnifiedNativeAd().Build();
  std::shared_ptr<rb::ads::UnifiedNativeAd> ad;
  // The shared pointer is assigned in the notification and polled by the test thread. It is not
  // atomic, so both take this lock.
  std::mutex m;
  loader->OnUnifiedNativeAdLoaded += [&](std::shared_ptr<rb::ads::UnifiedNativeAd> a) {
    std::lock_guard lock(m);
    ad = a;
  };
  loader->LoadAd(rb::ads::AdRequest::Builder().Build());
  ASSERT_TRUE(Until([&] {
    std::lock_guard lock(m);
    return ad != nullptr;
  }));
  EXPECT_EQ(ad->GetHeadlineText(), "Harbour Havoc");
  EXPECT_EQ(ad->GetImageTextures().size(), 1u);
  EXPECT_NE(ad->GetAdChoicesLogoTexture(), nullptr);

  std::vector<std::string> opened;
  // While in scope this takes the place of the real opener: the address is recorded, true reports
  // success, and no browser starts.
  rb::UrlOpener::ScopedHandler fake([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  rb::GameObject* install = world_->CreateObject("Install");
  auto* button = install->AddComponent<rb::ui::Button>();
  EXPECT_TRUE(ad->RegisterCallToActionGameObject(install));
  button->onClick.Invoke();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.ramblast.harbourhavoc");
  // Destroying the ad also cuts its tie to the button, so the second click must leave the count at
  // 1.
  ad->Destroy();
  button->onClick.Invoke();
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AdSdkTest, FromTheAdServerWithTheRequestAndTheConsentInItsLog) {
  ramblast::test::AdServerProcess server(RAMBLAST_SOURCE_DIR "/content/adserver");
  ASSERT_TRUE(server.running()) << server.error();
  // Overrides the house setting made with the world. The server, test device and consent are all
  // set before loading, since the request has to carry them.
  rb::ads::AdsSystem::Of(*world_).SetServer(server.base());
  rb::ads::MobileAds::SetRequestConfiguration({{"SIMULATOR"}, rb::ads::ChildDirectedTreatment::Unspecified});
  rb::ads::PartnerNetworkConsent::SetGdprConsent(true);
  Initialize();

  rb::ads::InterstitialAd ad("served-unit");
  ad.LoadAd(rb::ads::AdRequest::Builder().AddKeyword("cars").TagForChildDirectedTreatment(false).Build());
  ASSERT_TRUE(Until([&] { return ad.IsLoaded(); }));
  ad.Show();
  ASSERT_NE(Overlay(), nullptr);
  // The house interstitial is headed "Desert Rampage", so this other headline shows that the ad
  // came from the server.
  EXPECT_EQ(Overlay()->headline->GetText(), "Harbour Havoc");
  EXPECT_TRUE(Overlay()->picture->hasSprite());

  std::vector<std::string> log;
  // The requests are logged by another process and may appear late, so the log is read again on
  // each round.
  ASSERT_TRUE(Until([&] {
    log = server.LoggedRequests();
    return log.size() >= 3;  // the creative and its two pictures
  }));
  // Without this flag a log with no interstitial request would pass, as the checks in the loop
  // would never run.
  bool sawRequest = false;
  for (const auto& line : log)
    if (line.find("GET /ads/interstitial") == 0) {
      sawRequest = true;
      // child=0 comes from the tag on the request itself, although the general configuration
      // leaves the treatment unspecified.
      for (const char* part : {"unit=served-unit", "test=SIMULATOR", "keyword=cars", "child=0", "consent=1"})
        EXPECT_NE(line.find(part), std::string::npos) << line;
    }
  EXPECT_TRUE(sawRequest);
}

}  // namespace
