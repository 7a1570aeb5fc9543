// The rewards as a player meets them on the game's own content: an achievement unlocking in play with its
// toast and claimed in the menu's list, the store opened from the pause panel and from the menu, today's
// reward claimed from the calendar that covers the menu at start, a vehicle bought in the garage.
#include <gtest/gtest.h>

#include "../level/level_test_support.h"
#include "level/game_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/achievements/achievement_toast.h"
#include "platform/input/input_system.h"
#include "platform/achievements/achievements.h"
#include "platform/achievements/achievements_list.h"
#include "platform/services/utc_clock.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/weapons/damage.h"
#include "rewards/achievement_element.h"
#include "rewards/rewarded_videos.h"
#include "rewards/watch_video_store.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Drives the scenes by object path: buttons are pressed through the UI system, frames are run, and
// the outcome is read back from panels, labels and the player's coins. The helpers hold the steps
// that several tests need or that take many frames.
class RewardsPlay : public LevelTest {
 protected:
  // As the pointer would: a button under another panel is not pressed.
  bool Click(const std::string& path) {
    rb::GameObject* o = Find(path);
    EXPECT_TRUE(o && o->GetComponent<rb::ui::Button>()) << path;
    auto* ui = rb::ui::UiSystem::Of(world());
    EXPECT_NE(ui, nullptr);
    // An empty answer means the press went through; anything else returns false, which the tests
    // use to prove that a button is covered or gone. EXPECT does not stop the function, so the
    // null checks keep a missing object from being dereferenced.
    const bool clicked = o && ui && ui->Click(*o).empty();
    Frames(1);
    return clicked;
  }
  // Does nothing when the calendar is not up. A failed ASSERT here leaves this helper but not the
  // test that called it.
  void CloseTheCalendar() {
    if (Shown("/Canvas/Daily Reward Panel")) { ASSERT_TRUE(Click("/Canvas/Daily Reward Panel/Card/Close Button")); }
  }
  // Drives on with the gas held, as a player does, until the level's groups wake and an enemy is on the
  // road (at most a minute of play).
  rb::GameObject* AnEnemy() {
    PastTheIntro();
    auto* input = rb::InputSystem::Of(world());
    if (input) input->InjectKey(rb::Key::Up, true);
    rb::GameObject* enemy = nullptr;
    // At 60 frames a second, 3600 frames are the minute allowed. The tag is looked up before each
    // frame, so an enemy already present costs none; running out of frames returns null, which the
    // caller has to check.
    for (int i = 0; i < 3600 && !enemy; ++i) {
      enemy = world().FindWithTag("Enemy");
      if (!enemy) Frames(1);
    }
    // Released whether or not an enemy was found, or the gas would stay held for the rest of the
    // test.
    if (input) input->InjectKey(rb::Key::Up, false);
    return enemy;
  }
};

TEST_F(RewardsPlay, AnAchievementUnlocksInPlayWithItsToastAndIsClaimedInTheMenu) {
  NewGameWorld();
  StartLevel({});
  rb::GameObject* enemy = AnEnemy();
  ASSERT_NE(enemy, nullptr);
  rb::DamageComponent::Of(enemy)->Die();
  Frames(2);
  auto& package = rb::achievements::Achievements::Instance();
  EXPECT_TRUE(package.IsUnlocked(1)) << "First Blood";
  // One kill feeds both: it completes achievement 1 and leaves achievement 2 at a count of 1, too
  // few to unlock it, as its hidden claim button shows further down.
  EXPECT_EQ(package.Progress(2), 1) << "Wrecking Crew counts too";
  auto* toast = world().FindObjectOfType<rb::achievements::AchievementToast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->showing());
  EXPECT_EQ(toast->headerText->GetText(), "First Blood");

  world().LoadSceneNow("MainMenu");
  Frames(2);
  CloseTheCalendar();
  // Read after the calendar is closed and before the claim, so the difference checked below is the
  // achievement's 500 coins alone.
  const int coins = PlayerPrefsHandler::Coins();
  ASSERT_TRUE(Click("/Canvas/Main Menu/Achievements Button"));
  ASSERT_TRUE(Shown("/Canvas/Achievements"));
  rb::GameObject* row = world().Find("/Canvas/Achievements/Grid/Achievement 1");
  ASSERT_NE(row, nullptr);
  auto* element = row->GetComponent<AchievementElement>();
  EXPECT_EQ(element->state->GetText(), "UNLOCKED");
  EXPECT_FALSE(world().Find("/Canvas/Achievements/Grid/Achievement 2/Claim Button")->activeSelf()) << "locked";
  ASSERT_TRUE(Click("/Canvas/Achievements/Grid/Achievement 1/Claim Button"));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + 500);
  EXPECT_EQ(element->state->GetText(), "CLAIMED");
  EXPECT_FALSE(element->claimButton->gameObject()->activeSelf());
}

TEST_F(RewardsPlay, TheStoreOpensFromThePausePanelStopsTheGameAndReturnsToIt) {
  NewGameWorld();
  StartLevel({});
  Frames(30);
  GameController::Instance()->PauseButtonPressed();
  Frames(1);
  ASSERT_TRUE(Click("/Canvas/Pause Panel/Store Button"));
  EXPECT_TRUE(Shown("/Canvas/Watch Video Store"));
  EXPECT_FALSE(Shown("/Canvas/Pause Panel"));
  // A stopped game has a time scale of practically 0. The same check follows Back, because closing
  // the store must not end the pause.
  EXPECT_LT(world().time().timeScale(), 0.001f);
  EXPECT_EQ(Label("/Canvas/Watch Video Store/Offer 0/Reward"), "5000 Coins");
  ASSERT_TRUE(Click("/Canvas/Watch Video Store/Offer 0/Watch Button"));
  EXPECT_TRUE(Shown("/Canvas/Watch Video Store/Error Panel")) << "no network in tests";
  ASSERT_TRUE(Click("/Canvas/Watch Video Store/Error Panel/Box/Ok Button"));
  ASSERT_TRUE(Click("/Canvas/Watch Video Store/Back Button"));
  EXPECT_FALSE(Shown("/Canvas/Watch Video Store"));
  EXPECT_TRUE(Shown("/Canvas/Pause Panel"));
  EXPECT_LT(world().time().timeScale(), 0.001f) << "still paused";
}

TEST_F(RewardsPlay, TodaysRewardCoversTheMenuAtStartAndIsClaimedOnce) {
  // Matched as a piece of text when the test ends, so the spelling here has to be the one that is
  // logged.
  rb::test::ExpectErrorLine("Dialy reward call back day : 1");
  // 1767225600 is 20454 whole days of 86400 seconds, so the clock stands at 09:00 UTC and 15 hours
  // remain until midnight, the countdown expected below. It stays fixed across both loads of the
  // menu, which keeps them on one day.
  rb::UtcClock::ScopedFixed clock(1767225600 + 9 * 3600);
  NewGameWorld();
  world().LoadSceneNow("MainMenu");
  Frames(2);
  ASSERT_TRUE(Shown("/Canvas/Daily Reward Panel")) << "a day to claim: the calendar is up at start";
  EXPECT_FALSE(Click("/Canvas/Main Menu/Play Button")) << "covered by the calendar";
  const int coins = PlayerPrefsHandler::Coins();
  const std::string card = "/Canvas/Daily Reward Panel/Card";
  ASSERT_TRUE(Click(card + "/Claim Button"));
  // The second press must fail, and the balance is compared after it, so a reward paid twice would
  // show as 10000 more instead of 5000.
  EXPECT_FALSE(Click(card + "/Claim Button"));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + 5000);
  EXPECT_EQ(Label(card + "/Status"), "NEXT REWARD IN 15:00:00");
  EXPECT_EQ(Label("/Canvas/Main Menu/Coins/Value"), std::to_string(coins + 5000)) << "the menu's balance";
  ASSERT_TRUE(Click(card + "/Close Button"));
  EXPECT_FALSE(Shown("/Canvas/Daily Reward Panel"));

  world().LoadSceneNow("MainMenu");  // the menu again the same day: nothing to claim, the calendar stays shut
  Frames(2);
  EXPECT_FALSE(Shown("/Canvas/Daily Reward Panel"));
  EXPECT_TRUE(Shown("/Canvas/Timed Reward Panel/Badge")) << "the timed gift's badge";
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + 5000);
}

TEST_F(RewardsPlay, TheMenusStoreShowsTheOffersAndSaysWhenThereIsNoConnection) {
  // The first function answers whether there is a connection. The hooks are not tied to this
  // test's world, so the end of the test sets them back to null.
  rewarded_videos::Install([] { return false; }, nullptr);
  NewGameWorld();
  world().LoadSceneNow("MainMenu");
  Frames(2);
  CloseTheCalendar();
  ASSERT_TRUE(Click("/Canvas/Main Menu/Store Button"));
  ASSERT_TRUE(Shown("/Canvas/Store"));
  const std::string offers = "/Canvas/Store/Box/Offers/Watch Video Offers";
  EXPECT_EQ(Label(offers + "/Offer 0/Reward"), "5000 Coins");
  EXPECT_EQ(Label(offers + "/Offer 0/Required"), "3");
  ASSERT_TRUE(Click(offers + "/Offer 0/Watch Button"));
  EXPECT_TRUE(Shown("/Canvas/Store/Error Panel"));
  ASSERT_TRUE(Click("/Canvas/Store/Error Panel/Box/Ok Button"));
  EXPECT_FALSE(Shown("/Canvas/Store/Error Panel"));
  EXPECT_TRUE(Shown("/Canvas/Store"));
  rewarded_videos::Install(nullptr, nullptr);
}

TEST_F(RewardsPlay, BuyingAVehicleInTheGarageUnlocksNewWheels) {
  NewGameWorld();
  PlayerPrefsHandler::SetCoins(1000000);
  world().LoadSceneNow("MainMenu");
  Frames(2);
  CloseTheCalendar();
  ASSERT_TRUE(Click("/Canvas/Main Menu/Play Button"));
  ASSERT_TRUE(Click("/Showroom/Canvas/Next Button"));
  auto& package = rb::achievements::Achievements::Instance();
  const int newWheels = package.registry()->FindByHeader("New Wheels")->id;
  // Checked before the purchase, so that the unlock seen afterwards can only come from pressing
  // Buy.
  EXPECT_FALSE(package.IsUnlocked(newWheels));
  ASSERT_TRUE(Click("/Showroom/Canvas/Buy Button"));
  EXPECT_TRUE(package.IsUnlocked(newWheels));
}

}  // namespace
