// The ad facade, its placements and the reward dispatch, on the game's own ad SDK.
#include <gtest/gtest.h>

#include "ads/ad_placements.h"
#include "ads/varnix_admob.h"
#include "ads_test_support.h"
#include "persistence/data_container.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/ads/sdk_core.h"
#include "platform/core/log.h"
#include "platform/store/player_prefs.h"

namespace ramblast::test {
namespace {

// Adds what the reward tests share: playing a video through the overlay, and reading the stored
// coins.
class FacadeTest : public AdsTest {
 protected:
  // Watches the rewarded video on the screen to its end (or closes it after two seconds), closes it and
  // waits until the facade has heard of the close.
  void Watch(bool toTheEnd, const rb::log::Capture& log) {
    // Read once and kept, because the same overlay has to be closed after the frames have run. The
    // assertion leaves only this helper, so the calling test goes on with the failure recorded.
    rb::ads::AdOverlay* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // At 60 frames a second this is 912 frames for the whole video, or 120 for the one closed
    // early.
    Seconds(toTheEnd ? 15.2 : 2);
    // Counts the lines instead of asking whether one exists: the capture spans the whole test, so
    // on a second call the first video's close event would satisfy a plain search at once.
    const auto closes = [&] {
      int n = 0;
      for (const auto& l : log.Lines()) n += l.find("HandleRewardedAdClosed event received") != std::string::npos;
      return n;
    };
    // Taken before Close, so that an event logged during the call itself is counted as new.
    const int before = closes();
    overlay->Close();
    ASSERT_TRUE(Until([&] { return closes() > before; }));
  }
  int Coins() { return rb::PlayerPrefs::GetInt("Coins", 0); }
};

TEST_F(FacadeTest, APlacementBeforeInitialisationDoesNothingAndWorksWhenActivatedAgain) {
  NewWorld();
  rb::GameObject* panel = world().CreateObject("Win Panel");
  // Inactive while the placement is added, so its first activation comes after the facade exists
  // but before any frame has run.
  panel->SetActive(false);
  panel->AddComponent<ramblast::ShowInterstitialAd>();
  AddFacade();
  panel->SetActive(true);  // the SDK has not reported yet
  EXPECT_FALSE(Varnix_AdMob::isAdmobInitialized);
  EXPECT_EQ(Varnix_AdMob::Instance()->interstitialAd, nullptr);
  WaitForAdsLoaded();
  EXPECT_EQ(Overlay(), nullptr);
  // The placement acts on activation, so the panel has to go off and on again to make a second
  // request.
  panel->SetActive(false);
  panel->SetActive(true);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->format(), rb::ads::AdFormat::Interstitial);
}

TEST_F(FacadeTest, TwoInterstitialRequestsWhileNoneIsLoadedStartOneLoad) {
  NewWorld();
  Varnix_AdMob* f = AddFacade();
  ASSERT_EQ(f->interstitialAd, nullptr);
  f->ShowInterstitialAd();
  // Kept for comparison: if the second request started a load of its own, the facade would hold a
  // different ad afterwards.
  auto first = f->interstitialAd;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(f->isInterstitialInProgress);
  f->ShowInterstitialAd();  // still loading: nothing
  EXPECT_EQ(f->interstitialAd, first);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(FacadeTest, ARequestAfterAFailedLoadStartsAnotherAndShowsNothing) {
  NewWorld("", /*offline=*/true);
  Varnix_AdMob* f = AddFacade();
  // An ad that exists but is no longer in progress has finished its attempt, and offline that
  // attempt can only have failed.
  ASSERT_TRUE(Until([&] { return Varnix_AdMob::isAdmobInitialized && f->interstitialAd && !f->isInterstitialInProgress; }));
  auto failed = f->interstitialAd;
  f->ShowInterstitialAd();
  EXPECT_NE(f->interstitialAd, failed);
  EXPECT_TRUE(f->isInterstitialInProgress);
  Frames(5);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(FacadeTest, ARewardedRequestWithNeitherSlotLoadedReplacesBothAndGrantsNothing) {
  NewWorld("", /*offline=*/true);
  Varnix_AdMob* f = AddFacade();
  // Opened before the first frame runs, so the failure message cannot slip past the capture.
  rb::log::Capture log;
  ASSERT_TRUE(Until([&] { return log.Contains("HandleRewardedAdFailedToLoad event received with message: No network connection"); }));
  Frames(2);
  // Both failed slots are remembered, because the request is expected to replace each of them and
  // not just the one it would have shown.
  auto main = f->mainMenuRewardedAd, play = f->gamePlayRewardedAd;
  rb::GameObject* button = world().CreateObject("Free Coins");
  button->AddComponent<AdCaller>()->ShowRewardedAdWithNo(1);
  EXPECT_NE(f->mainMenuRewardedAd, main);
  EXPECT_NE(f->gamePlayRewardedAd, play);
  Frames(30);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Data_Container::currentRewardedAdId, 1);  // kept for the next payout
}

// Both halves run in one world, so the coins seen after the second video also show that the first,
// closed early, added nothing late.
TEST_F(FacadeTest, AVideoWatchedToTheEndPaysItsRewardOnceAndAClosedOneNothing) {
  NewWorld();
  Varnix_AdMob* f = AddFacade();
  WaitForAdsLoaded();
  rb::log::Capture log;
  AdCaller* caller = world().CreateObject("Free Coins")->AddComponent<AdCaller>();

  caller->ShowRewardedAdWithNo(1);
  Watch(/*toTheEnd=*/false, log);
  EXPECT_EQ(Coins(), 0);
  EXPECT_FALSE(log.Contains("Reward Received"));
  EXPECT_TRUE(log.Contains("HandleRewardedAdClosed event received"));

  caller->ShowRewardedAdWithNo(1);  // the other slot serves
  Watch(/*toTheEnd=*/true, log);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_TRUE(log.Contains("Reward Received"));
  EXPECT_TRUE(log.Contains("HandleRewardedAdRewarded event received for 1 reward"));
  // The reload check refills the used slots.
  ASSERT_TRUE(Until([&] { return f->mainMenuRewardedAd->IsLoaded() && f->gamePlayRewardedAd->IsLoaded(); }));
  // Checked again after the reload, so a payout repeated while the slots refill would show up as
  // 2000.
  EXPECT_EQ(Coins(), 1000);
}

TEST_F(FacadeTest, TheDispatchGrantsOnlyWhatItsIdentifierNamesAndOnlyWhereItsReceiverLives) {
  NewWorld();
  // Identifier 1 pays by itself. Identifier 0 belongs to the watch-video store, which is not in
  // this world, and the list also takes in a negative number and large ones.
  const struct {
    int id;
    int coins;
  } cases[] = {{0, 0}, {1, 1000}, {2, 0}, {3, 0}, {5, 0}, {-1, 0}, {6, 0}, {99, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The coins are stored, so without this reset the 1000 paid for identifier 1 would still be
    // there when identifier 2 expects 0.
    rb::PlayerPrefs::SetInt("Coins", 0);
    // A new capture for each case, so the message found below must come from this dispatch and not
    // an earlier one.
    rb::log::Capture log;
    Data_Container::currentRewardedAdId = c.id;
    Data_Container::RewardedAdWatched();  // no store panel, game controller or recovery panel is live
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_TRUE(log.Contains("Reward Received"));
    // The dispatch leaves the identifier as it was, even after paying.
    EXPECT_EQ(Data_Container::currentRewardedAdId, c.id);
  }
}

TEST_F(FacadeTest, BannerSizesAndPositionsMapByName) {
  using rb::ads::AdPosition;
  using rb::ads::AdSize;
  EXPECT_EQ(ToSdkSize(BannerSize::Banner), AdSize::Banner);
  EXPECT_EQ(ToSdkSize(BannerSize::Leaderboard), AdSize::Leaderboard);
  // Numbers outside the enum, such as a scene could carry, fall back to the smart banner on either
  // side of the range.
  EXPECT_EQ(ToSdkSize(static_cast<BannerSize>(5)), AdSize::SmartBanner);
  EXPECT_EQ(ToSdkSize(static_cast<BannerSize>(-1)), AdSize::SmartBanner);
  EXPECT_EQ(ToSdkPosition(BannerPosition::Bottom), AdPosition::Bottom);
  EXPECT_EQ(ToSdkPosition(BannerPosition::Top), AdPosition::Top);
  EXPECT_EQ(static_cast<int>(ToSdkPosition(BannerPosition::Bottom)), 1);  // the SDK's own numbering
  EXPECT_EQ(ToSdkPosition(BannerPosition::Center), AdPosition::Center);
  EXPECT_EQ(ToSdkPosition(static_cast<BannerPosition>(9)), AdPosition::Top);

  NewWorld();
  rb::GameObject* o = world().CreateObject("Ads");
  o->SetActive(false);
  auto* f = o->AddComponent<Varnix_AdMob>();
  // Set before activation, when the facade converts both fields: 7 names no size, so it ends as
  // the smart banner, while Bottom is carried over.
  f->_bannerSize = static_cast<BannerSize>(7);
  f->_bannerPosition = BannerPosition::Bottom;
  o->SetActive(true);
  EXPECT_EQ(f->adSize, AdSize::SmartBanner);
  EXPECT_EQ(f->adPosition, AdPosition::Bottom);
}

TEST_F(FacadeTest, WithShowAdsFlagOffNoInterstitialShowsButBannerAndVideosDo) {
  NewWorld();
  AddFacade(/*showAdsFlag=*/false);
  WaitForAdsLoaded();
  rb::GameObject* panel = world().CreateObject("Result");
  // The object is already active, so the placement makes its request right away; the caller on the
  // next line tries the other route to an interstitial.
  panel->AddComponent<ramblast::ShowInterstitialAd>();
  world().CreateObject("Button")->AddComponent<AdCaller>()->ShowStaticAd();
  Frames(2);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(Until([&] { return world().FindObjectOfType<rb::ads::AdBanner>() != nullptr; }));
  // With the same flag off, the rewarded placement still puts its video on the screen at once.
  world().CreateObject("Video")->AddComponent<ramblast::ShowRewardedAd>();
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->format(), rb::ads::AdFormat::Rewarded);
}

TEST_F(FacadeTest, ConsentIsThePlayersStoredAnswerAndNothingBeforeIt) {
  NewWorld();
  Varnix_AdMob* f = AddFacade();
  WaitForAdsLoaded();
  auto core = rb::ads::AdsSystem::Of(world()).core();
  EXPECT_FALSE(f->consentSent());
  EXPECT_FALSE(core->consent().has_value());
  // A stored 0 is an answer, unlike a missing key: the consent must then hold a value, and that
  // value must be false. The facade picks it up on the next frame, without a new scene or
  // activation.
  rb::PlayerPrefs::SetInt(Varnix_AdMob::kPrivacyAnswerKey, 0);  // the privacy panel: declined
  Frames(1);
  EXPECT_TRUE(f->consentSent());
  ASSERT_TRUE(core->consent().has_value());
  EXPECT_FALSE(*core->consent());
}

TEST_F(FacadeTest, OneFacadeLivesAcrossScenes) {
  NewWorld();
  Varnix_AdMob* first = AddFacade();
  AddFacade();  // a scene that carries it again
  Frames(1);
  EXPECT_EQ(Varnix_AdMob::Instance(), first);
  EXPECT_EQ(world().FindObjectsOfType<Varnix_AdMob>().size(), 1u);
  // Living in the persistent scene is what lets the facade outlast the scene that created it.
  EXPECT_EQ(first->gameObject()->scene(), &world().persistentScene());
}

}  // namespace
}  // namespace ramblast::test
