// The rewards as a player meets them on the game's own content: an achievement unlocking in play with its
// toast and claimed in the menu's list, the store opened from the pause panel, today's reward claimed
// from the menu.
#include <gtest/gtest.h>

#include "../level/level_test_support.h"
#include "level/game_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/achievements/achievement_toast.h"
#include "platform/achievements/achievements.h"
#include "platform/achievements/achievements_list.h"
#include "platform/daily/daily_clock.h"
#include "platform/ui/selectable.h"
#include "platform/weapons/damage.h"
#include "rewards/achievement_element.h"
#include "rewards/watch_video_store.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class RewardsPlay : public LevelTest {
 protected:
  bool Click(const std::string& path) {
    rb::GameObject* o = Find(path);
    auto* b = o ? o->GetComponent<rb::ui::Button>() : nullptr;
    EXPECT_NE(b, nullptr) << path;
    const bool clicked = b && b->Click();
    Frames(1);
    return clicked;
  }
  // Runs until an enemy is on the road (at most a minute of play).
  rb::GameObject* AnEnemy() {
    for (int i = 0; i < 3600; ++i) {
      if (rb::GameObject* e = world().FindWithTag("Enemy")) return e;
      Frames(1);
    }
    return nullptr;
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
  EXPECT_EQ(package.Progress(2), 1) << "Wrecking Crew counts too";
  auto* toast = world().FindObjectOfType<rb::achievements::AchievementToast>();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->showing());
  EXPECT_EQ(toast->headerText->GetText(), "First Blood");

  world().LoadSceneNow("MainMenu");
  Frames(2);
  const int coins = PlayerPrefsHandler::Coins();
  ASSERT_TRUE(Click("/Canvas/Reward Buttons/Achievements Button"));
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

TEST_F(RewardsPlay, TodaysRewardIsClaimedFromTheMenuOnce) {
  rb::test::ExpectErrorLine("Dialy reward call back day : 1");
  rb::daily::Clock::ScopedFixed clock(1767225600 + 9 * 3600);
  NewGameWorld();
  world().LoadSceneNow("MainMenu");
  Frames(2);
  ASSERT_TRUE(Click("/Canvas/Reward Buttons/Daily Button"));
  ASSERT_TRUE(Shown("/Canvas/Daily Reward"));
  const int coins = PlayerPrefsHandler::Coins();
  ASSERT_TRUE(Click("/Canvas/Daily Reward/Card/Claim Button"));
  EXPECT_FALSE(Click("/Canvas/Daily Reward/Card/Claim Button"));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + 5000);
  EXPECT_EQ(Label("/Canvas/Daily Reward/Card/Status"), "NEXT REWARD IN 15:00:00");
  ASSERT_TRUE(Click("/Canvas/Daily Reward/Card/Close Button"));
  EXPECT_FALSE(Shown("/Canvas/Daily Reward"));

  world().LoadSceneNow("MainMenu");  // the menu again the same day: the panel shows the day claimed
  Frames(2);
  ASSERT_TRUE(Click("/Canvas/Reward Buttons/Daily Button"));
  EXPECT_TRUE(Shown("/Canvas/Daily Reward/Card/Tiles/Day 1/Claimed"));
  EXPECT_FALSE(Click("/Canvas/Daily Reward/Card/Claim Button"));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + 5000);
}

}  // namespace
