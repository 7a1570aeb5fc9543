// A player's rewarded videos in the level scene of the game's own content, with the house ads: the
// doubled win reward, the level skip and the free repair, each paid when the video has run to its end.
#include <chrono>
#include <string>
#include <thread>

#include "ads/varnix_admob.h"
#include "level/game_controller.h"
#include "level_test_support.h"
#include "persistence/player_prefs_handler.h"
#include "platform/ads/ad_overlay.h"
#include "platform/ads/full_screen_ad.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/ui_system.h"
#include "resources/health_recovery_pannel.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class RewardsInGame : public LevelTest {
 protected:
  // Frames (with the SDK's threads going on beside them) until `done`, at most 20 real seconds.
  bool Until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Start(const Choice& c) {
    NewGameWorld(/*headless=*/true, /*offline=*/false);
    rb::ads::AdsSystem::Of(world()).SetServer("");
    StartLevel(c);
    ASSERT_TRUE(Until([] {
      Varnix_AdMob* f = Varnix_AdMob::Instance();
      return f && Varnix_AdMob::isAdmobInitialized && f->interstitialAd && f->interstitialAd->IsLoaded() &&
             f->mainMenuRewardedAd && f->mainMenuRewardedAd->IsLoaded();
    }));
  }
  rb::ads::AdOverlay* Overlay() { return world().FindObjectOfType<rb::ads::AdOverlay>(); }
  void Tap(const std::string& path) {
    rb::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    rb::ui::UiSystem::Of(world())->Layout();
    EXPECT_EQ(rb::ui::UiSystem::Of(world())->Click(*o), "") << path;
  }
  // The interstitial of a result panel comes up; the player closes it once its close button shows.
  void CloseTheInterstitial() {
    ASSERT_TRUE(Until([&] { return Overlay() != nullptr; }));
    ASSERT_EQ(Overlay()->format(), rb::ads::AdFormat::Interstitial);
    ASSERT_TRUE(Until([&] { return Overlay()->closeShown(); }));
    Tap("/Ad Interstitial/Close Button");
    ASSERT_TRUE(Until([&] { return Overlay() == nullptr; }));
  }
  // Taps a video button, watches the whole video and closes it.
  void WatchFor(const std::string& button) {
    Tap(button);
    ASSERT_NE(Overlay(), nullptr);
    ASSERT_EQ(Overlay()->format(), rb::ads::AdFormat::Rewarded);
    ASSERT_TRUE(Until([&] { return Overlay()->earned(); }));
    Tap("/Ad Rewarded/Close Button");
  }
  int Coins() { return rb::PlayerPrefs::GetInt("Coins", 0); }
};

TEST_F(RewardsInGame, AVideoOnTheWinPanelDoublesTheReward) {
  Start({0, 0, 0, 0});
  GameController::Instance()->LevelWin();
  ASSERT_TRUE(Until([&] { return Find("/Canvas/Win Panel/Next Button")->activeInHierarchy(); }));
  CloseTheInterstitial();
  Frames(600);  // the panel has counted its rewards up
  const int before = Coins();
  const int reward = GameController::Instance()->totalReward;
  ASSERT_GT(reward, 0);
  WatchFor("/Canvas/Win Panel/Double Reward");
  ASSERT_TRUE(Until([&] { return Coins() != before; }));
  Frames(5);
  EXPECT_EQ(Coins(), before + 2 * reward);
}

TEST_F(RewardsInGame, AVideoOnTheGameOverPanelSkipsTheLevel) {
  Start({0, 0, 0, 0});
  rb::test::ExpectErrorLine("Level Fail Called");  // the fail flow's own log line
  GameController::Instance()->LevelFail();
  ASSERT_TRUE(Until([&] { return Find("/Canvas/Game Over Arcade/Skip Level Video")->activeInHierarchy(); }));
  CloseTheInterstitial();
  WatchFor("/Canvas/Game Over Arcade/Skip Level Video");
  ASSERT_TRUE(Until([] { return PlayerPrefsHandler::SelectedLevelWRTEnv() == 1; }));
  EXPECT_GE(PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv(), 2);
}

TEST_F(RewardsInGame, AVideoOnTheRecoveryOfferRepairsTheVehicle) {
  Start({0, 0, 0, 0});
  rb::GameObject* offer = Find("/Canvas/Recover Health Panel");
  offer->SetActive(true);
  Frames(2);
  WatchFor("/Canvas/Recover Health Panel/Repair Video");
  ASSERT_TRUE(Until([&] { return !offer->activeSelf(); }));
}

TEST_F(RewardsInGame, AVideoClosedEarlyPaysNothing) {
  Start({0, 0, 0, 0});
  rb::GameObject* offer = Find("/Canvas/Recover Health Panel");
  offer->SetActive(true);
  Frames(2);
  const int kits = PlayerPrefsHandler::HealthCount();
  Tap("/Canvas/Recover Health Panel/Repair Video");
  ASSERT_NE(Overlay(), nullptr);
  Frames(300);  // five seconds of the fifteen
  Tap("/Ad Rewarded/Close Button");
  ASSERT_TRUE(Until([&] { return Overlay() == nullptr; }));
  Frames(30);
  EXPECT_TRUE(offer->activeSelf());  // no repair: the offer still waits
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), kits);
  WatchFor("/Canvas/Recover Health Panel/Repair Video");  // the other slot serves the next request
  ASSERT_TRUE(Until([&] { return !offer->activeSelf(); }));
}

}  // namespace
