// The death hook, the win and fail flows with their waits, captions, time scales, rewards and stored
// progress, the rewarded-video rewards that come back to the level, and the win panel's count-up.
#include <algorithm>

#include "level/game_controller.h"
#include "level/time_scale_layers.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "level/level_result.h"
#include "level/level_win_handler.h"
#include "level/vehicle_damage.h"
#include "level_test_support.h"
#include "persistence/data_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

constexpr int kRewardPerKill = 100;  // the fixture controller's rewardAmount
constexpr int kWinPanelPays = 10;    // the fixture win panel's own count-up: 10 for the level, 0 per kill

class Flow : public LevelTest {
 protected:
  GameController& gc() { return *GameController::Instance(); }
  GameStateHandler& state() { return *GameStateHandler::Instance(); }
  rb::GameObject* Player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  // An enemy vehicle in the scene, as an AI group would spawn it.
  rb::GameObject* SpawnEnemy(const char* tag = "Enemy") {
    rb::GameObject* e = world().CreateObject("EnemyCar");
    e->tag = tag;
    e->transform().SetPosition({3, 0, 7});
    e->AddComponent<VehicleDamage>()->removeOnDeath = true;
    e->AddComponent<TestDeathMarker>();
    return e;
  }
  // Steps frames until `done` holds (at most `limit`); returns the frames stepped.
  template <class F>
  int FramesUntil(F done, int limit = 100000) {
    int n = 0;
    while (!done() && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
  void Kill(rb::GameObject* vehicle) { vehicle->GetComponent<VehicleDamage>()->ApplyDamage(rb::DamageRecord{1000, {}}); }
  // Kills until the win flow starts, then lets it run to the result buttons.
  void WinLevel() {
    while (!state().isLevelWinCalledFlag) gc().EnemyKilled();
    Frames(25 + 181 + 102);
  }
};

TEST_F(Flow, EnemyDeathCountsTheKillRaisesItsDeathEventAndPays) {
  StartLevel({0, 0, 0, 0});  // target 3
  rb::GameObject* enemy = SpawnEnemy();
  auto* marker = enemy->GetComponent<TestDeathMarker>();
  Kill(enemy);
  EXPECT_EQ(marker->raised, 1);
  EXPECT_EQ(state().enemiesKilled, 1);
  EXPECT_EQ(Label("/Canvas/Hud/Kills"), "1");
  EXPECT_EQ(PlayerPrefsHandler::Coins(), kRewardPerKill);
  Kill(enemy);  // already dead: nothing more
  EXPECT_EQ(state().enemiesKilled, 1);

  rb::GameObject* companion = SpawnEnemy("Companion");
  Kill(companion);
  EXPECT_EQ(companion->GetComponent<TestDeathMarker>()->raised, 0);
  EXPECT_EQ(state().enemiesKilled, 1);
  Frames(1);
  EXPECT_EQ(world().FindWithTag("Enemy"), nullptr);  // the package removes the dead at the end of the frame
}

TEST_F(Flow, PickupsCountTowardTheTargetAndTheWinPaysKillsTimes2000Plus5000) {
  NewWorld();
  PlayerPrefsHandler::SetSelectedEnvironment(0);
  PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnv(3);  // level 2 is the newest
  StartLevel({0, 0, 2, 0});                                // target 5
  Frames(1);
  for (int i = 0; i < 3; ++i) gc().CoinsCollection();
  gc().EnemyKilled();
  EXPECT_FALSE(state().isLevelWinCalledFlag);
  gc().EnemyKilled();  // the fifth: the win starts at once
  EXPECT_TRUE(state().isLevelWinCalledFlag);
  EXPECT_FALSE(Shown("/Canvas/Hud"));
  for (const char* b : {"/Canvas/MainMenuButton", "/Canvas/RetryButton", "/Canvas/NextButton"}) EXPECT_FALSE(Shown(b));

  Frames(23);
  EXPECT_FALSE(Shown("/Canvas/Congratulations"));
  Frames(2);  // 0.4 s
  EXPECT_TRUE(Shown("/Canvas/Congratulations"));
  EXPECT_TRUE(Shown("/Canvas/Survived"));
  const int rewardFrames = FramesUntil([&] { return Label("/Canvas/WinPanel/RewardKill") == "5"; });
  EXPECT_GE(rewardFrames, 179);  // 3 s more
  EXPECT_LE(rewardFrames, 181);
  EXPECT_EQ(Label("/Canvas/WinPanel/RewardKill"), "5");
  EXPECT_EQ(Label("/Canvas/WinPanel/TotalRewardGain"), "15000");
  EXPECT_EQ(gc().totalReward, 15000);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 15000 + 2 * kRewardPerKill);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.3f);
  EXPECT_TRUE(Shown("/Canvas/WinPanel"));
  EXPECT_FALSE(Shown("/Canvas/WinEffects"));
  EXPECT_FALSE(Player()->activeSelf());
  // Level 2 is the last of the three here: the unlocked count stays on it, and the first win completes it.
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 3);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 1);
  const int buttonFrames = FramesUntil([&] { return Shown("/Canvas/NextButton"); });
  EXPECT_GE(buttonFrames, 99);  // 0.5 s of game time at 0.3 is 100 frames
  EXPECT_LE(buttonFrames, 101);
  for (const char* b : {"/Canvas/MainMenuButton", "/Canvas/RetryButton", "/Canvas/NextButton"}) EXPECT_TRUE(Shown(b));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.3f);
}

TEST_F(Flow, KillTargetZeroWinsAtTheFirstKill) {
  StartLevel({0, 2, 1, 0});
  ASSERT_EQ(state().totalEnimiesToKill, 0);
  Frames(5);
  EXPECT_FALSE(state().isLevelWinCalledFlag);  // nothing wins before a kill
  Kill(SpawnEnemy());
  EXPECT_TRUE(state().isLevelWinCalledFlag);
}

TEST_F(Flow, KillsInTheSameFrameAndAfterTheWinCountAndPayButStartNothing) {
  StartLevel({0, 0, 0, 0});  // target 3, the newest level
  for (int i = 0; i < 3; ++i) gc().EnemyKilled();
  gc().EnemyKilled();  // same frame as the winning kill
  Frames(30);
  gc().EnemyKilled();  // during the win
  EXPECT_EQ(state().enemiesKilled, 5);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 5 * kRewardPerKill);
  Frames(181 + 102);
  // One win, counting every kill, and the win panel's own count-up.
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 5 * kRewardPerKill + 5 * 2000 + 5000 + kWinPanelPays);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 1);
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 2);
  Kill(Player());  // the player's death after a win fails nothing
  EXPECT_FALSE(state().isLevelFailedCalledFlag);
}

// With many kills the panel's count-up waits long enough to be still counting when the buttons come up.
TEST_F(Flow, AWinIsSettledOnlyOnceItsButtonsAreUpAndTheCountUpHasPaid) {
  StartLevel({0, 0, 0, 0});  // target 3
  for (int i = 0; i < 80; ++i) gc().EnemyKilled();
  const int paidByTheFlow = 80 * kRewardPerKill + 80 * 2000 + 5000;
  FramesUntil([&] { return Shown("/Canvas/NextButton"); });
  ASSERT_TRUE(Shown("/Canvas/NextButton"));
  EXPECT_TRUE(LevelWinHandler::AnyCounting(world()));
  EXPECT_FALSE(IsLevelResultSettled(world()));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), paidByTheFlow);
  FramesUntil([&] { return IsLevelResultSettled(world()); }, 2000);
  EXPECT_TRUE(IsLevelResultSettled(world()));
  EXPECT_EQ(PlayerPrefsHandler::Coins(), paidByTheFlow + kWinPanelPays);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 1);
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 2);
}

// Leaving the win panel while its count-up still counts pays what it owes at once, and only once.
struct LeaveCase {
  const char* name;
  void (GameController::*press)();
};

class LeaveWinPanel : public Flow, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWinPanel, BeforeTheCountUpEndsPaysItOnce) {
  StartLevel({0, 0, 0, 0});
  for (int i = 0; i < 80; ++i) gc().EnemyKilled();
  const int paidByTheFlow = 80 * kRewardPerKill + 80 * 2000 + 5000;
  FramesUntil([&] { return Shown("/Canvas/NextButton"); });
  ASSERT_TRUE(LevelWinHandler::AnyCounting(world()));
  ASSERT_EQ(PlayerPrefsHandler::Coins(), paidByTheFlow);
  rb::Ref<GameStateHandler> level(&state());
  (gc().*GetParam().press)();
  EXPECT_EQ(PlayerPrefsHandler::Coins(), paidByTheFlow + kWinPanelPays);
  EXPECT_FALSE(LevelWinHandler::AnyCounting(world()));
  FramesUntil([&] { return !level; }, 600);
  EXPECT_FALSE(level) << "the level was not left";
  Frames(300);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), paidByTheFlow + kWinPanelPays);
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveWinPanel,
                         ::testing::Values(LeaveCase{"Next", &GameController::NextButtonPressed},
                                           LeaveCase{"Restart", &GameController::RestartButtonPressed},
                                           LeaveCase{"Menu", &GameController::MainMenuButtonPressed}),
                         [](const auto& info) { return std::string(info.param.name); });

// A count-up that ended on its own is not paid again when the panel is left.
TEST_F(Flow, LeavingAfterTheCountUpEndedPaysNothingMore) {
  StartLevel({0, 0, 0, 0});
  WinLevel();
  FramesUntil([&] { return !LevelWinHandler::AnyCounting(world()); }, 2000);
  const int coins = PlayerPrefsHandler::Coins();
  gc().NextButtonPressed();
  Frames(60);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins);
}

struct ProgressCase {
  const char* name;
  int unlocked;  // stored unlocked count of environment 1 before the win
  int level;     // the level won
  int unlockedAfter;
  int completedAfter;
};

class Progress : public Flow, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progress, IsStoredOnlyWhenTheNewestLevelIsWon) {
  const ProgressCase& c = GetParam();
  NewWorld();
  PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnvFunc(1, c.unlocked);
  StartLevel({0, 1, c.level, 0});
  WinLevel();
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(1), c.unlockedAfter);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), c.completedAfter);
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 1);  // other environments untouched
}

INSTANTIATE_TEST_SUITE_P(Wins, Progress,
                         ::testing::Values(ProgressCase{"NewestOfAFreshStore", 1, 0, 2, 1},
                                           // Environment 1 holds two levels here: winning the newest, which is
                                           // its last, opens nothing past the list but is a completion.
                                           ProgressCase{"NewestAndLast", 2, 1, 2, 1},
                                           ProgressCase{"OlderLevel", 2, 0, 2, 0},
                                           ProgressCase{"PastTheNewest", 1, 1, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flow, WinningTheNewestLevelTwiceStoresProgressOnce) {
  StartLevel({0, 1, 0, 0});
  WinLevel();
  world().time().SetTimeScale(1);  // as the restart button does
  StartLevel({0, 1, 0, 0});        // replayed: now an older level
  WinLevel();
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(1), 2);
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 1);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 2 * (3 * kRewardPerKill + 3 * 2000 + 5000 + kWinPanelPays));  // both paid
}

TEST_F(Flow, AFailBeforeTheRewardSkipsThePanelAndTheProgressButNotTheCoins) {
  rb::test::ExpectErrorLine("Level Fail Called");
  StartLevel({3, 0, 0, 0});  // coins mode: the fail leaves time running
  for (int i = 0; i < 3; ++i) gc().EnemyKilled();
  Frames(30);
  gc().LevelFail();
  Frames(181 + 102);
  EXPECT_FALSE(Shown("/Canvas/WinPanel"));
  EXPECT_EQ(PlayerPrefsHandler::LevelsCompleted(), 0);
  EXPECT_EQ(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(0), 1);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), 3 * kRewardPerKill + 3 * 2000 + 5000);
}

struct FailCase {
  const char* name;
  int mode;
  const char* panel;      // the game-over panel shown
  const char* notShown;   // the other one
  float timeScale;        // after fail step 3
  bool routineEnds;       // the final 1 s wait ends (not at time scale 0)
};

class Fail : public Flow, public ::testing::WithParamInterface<FailCase> {};

TEST_P(Fail, PlayerDeathRunsTheFailFlowOfItsMode) {
  rb::test::ExpectErrorLine("Level Fail Called");
  const FailCase& c = GetParam();
  StartLevel({c.mode, 0, 0, 0});
  rb::log::Capture log;
  Frames(2);  // the intro cut-scene routine is over
  Kill(Player());
  EXPECT_TRUE(state().isLevelFailedCalledFlag);
  EXPECT_TRUE(log.Contains("Level Fail Called"));
  EXPECT_FALSE(Shown("/Canvas/Hud"));
  const std::string level = "/" + GameObjectsContainer::Instance()->levelController->gameObject()->name;
  EXPECT_FALSE(Find(level + "/Groups/GroupA")->activeSelf());  // no enemy acts any more
  EXPECT_FALSE(Find(level + "/Groups/GroupB")->activeSelf());
  EXPECT_TRUE(Find(level + "/Scenery")->activeSelf());

  Frames(23);
  EXPECT_FALSE(Shown("/Canvas/FailedToSurvive"));
  Frames(2);
  EXPECT_TRUE(Shown("/Canvas/FailedToSurvive"));
  EXPECT_TRUE(Shown("/Canvas/TryAgain"));
  Frames(118);
  EXPECT_FALSE(Shown(c.panel));
  EXPECT_FALSE(IsLevelResultSettled(world()));
  Frames(3);  // 2 s more
  EXPECT_TRUE(Shown(c.panel));
  EXPECT_TRUE(IsLevelResultSettled(world()));
  EXPECT_FALSE(Shown(c.notShown));
  EXPECT_FALSE(Shown("/Canvas/FailedToSurvive"));
  EXPECT_FALSE(Shown("/Canvas/TryAgain"));
  EXPECT_FALSE(Shown("/Canvas/FailEffects"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), c.timeScale);
  Frames(62);
  EXPECT_EQ(world().routines().count() == 0, c.routineEnds);

  Kill(SpawnEnemy());  // a kill after the fail counts but wins nothing
  EXPECT_FALSE(state().isLevelWinCalledFlag);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Fail,
    ::testing::Values(FailCase{"Arcade", 0, "/Canvas/GameOverArcade", "/Canvas/GameOverSurvival", 0.0f, false},
                      FailCase{"Survival", 1, "/Canvas/GameOverSurvival", "/Canvas/GameOverArcade", 1.0f, true},
                      FailCase{"Free", 2, "/Canvas/GameOverSurvival", "/Canvas/GameOverArcade", 1.0f, true},
                      FailCase{"Coins", 3, "/Canvas/GameOverSurvival", "/Canvas/GameOverArcade", 1.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flow, AWinClosesTheRecoveryOfferAndRunsAtFullSpeed) {
  StartLevel({0, 0, 0, 0});
  Find("/Canvas/RecoverHealth")->SetActive(true);
  state().recoveryHealthPanelPopUpFlag = true;
  world().timeScales().Hold(time_layer::kRecoveryOffer, 0.01f);
  for (int i = 0; i < 3; ++i) gc().EnemyKilled();
  EXPECT_FALSE(Shown("/Canvas/RecoverHealth"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
}

TEST_F(Flow, PausingStretchesTheFlowsWaitsByTenThousand) {
  StartLevel({0, 0, 0, 0});
  for (int i = 0; i < 3; ++i) gc().EnemyKilled();
  gc().PauseButtonPressed();
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.0001f);
  const double third = 1.0 / 3.0;  // the longest frame the engine counts
  Frames(11990, third);            // 3996.7 s of real time: 0.39967 s of game time
  EXPECT_FALSE(Shown("/Canvas/Congratulations"));
  Frames(20, third);
  EXPECT_TRUE(Shown("/Canvas/Congratulations"));
  gc().ResumeButtonPressed();
  Frames(181);
  EXPECT_EQ(Label("/Canvas/WinPanel/TotalRewardGain"), "11000");
}

TEST_F(Flow, RewardedVideoRewardsComeBackToTheLevel) {
  StartLevel({0, 0, 1, 0});  // target 4
  WinLevel();
  const int afterWin = PlayerPrefsHandler::Coins();
  Data_Container::currentRewardedAdId = 3;  // the doubled win reward
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(PlayerPrefsHandler::Coins(), afterWin + 2 * (4 * 2000 + 5000));

  Frames(200);  // the win panel's count-up is done
  const int beforePanelReward = PlayerPrefsHandler::Coins();
  Data_Container::currentRewardedAdId = 4;  // the total the win panel shows, again
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(PlayerPrefsHandler::Coins(), beforePanelReward + std::stoi(Label("/Canvas/WinPanel/TotalReward")));

  Data_Container::currentRewardedAdId = 2;  // level skip: the next level loads
  const int unlocked = PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv();
  Data_Container::RewardedAdWatched();
  EXPECT_EQ(PlayerPrefsHandler::SelectedLevelWRTEnv(), 2);
  EXPECT_EQ(PlayerPrefsHandler::SelectedUnlockedLevelWRTEnv(), unlocked);  // level 1 is older than the newest (3)
  Data_Container::currentRewardedAdId = 0;
}

struct CountUpCase {
  const char* name;
  int kills;
  int perKill;
  int levelReward;
  const char* killsText;
  const char* totalText;
  const char* twoXText;
};

class CountUp : public Flow, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(CountUp, CountsTheRewardsUpAndPaysTheTotal) {
  const CountUpCase& c = GetParam();
  StartLevel({0, 0, 0, 0});
  state().enemiesKilled = c.kills;
  rb::GameObject* panel = Find("/Canvas/WinPanel");
  auto* handler = panel->GetComponent<LevelWinHandler>();
  handler->oneEnemiesKillReward = c.perKill;
  handler->levelCompleteReward = c.levelReward;
  const int coins = PlayerPrefsHandler::Coins();
  panel->SetActive(true);
  for (const char* l : {"KillsReward", "LevelReward", "TotalReward", "TwoX"})
    EXPECT_EQ(Label(std::string("/Canvas/WinPanel/") + l), "0") << l;
  EXPECT_TRUE(Shown("/Canvas/WinPanel/DoubleButton"));
  Frames(1);
  const bool counts = c.kills * c.perKill + c.levelReward > 0;  // with nothing to count it is over at once
  EXPECT_EQ(Shown("/Canvas/WinPanel/DoubleButton"), !counts);   // hidden while counting

  std::vector<int> levelShown;
  int frames = 0;
  while (Label("/Canvas/WinPanel/TwoX") == "0" && frames < 2000) {
    Frames(1);
    ++frames;
    const int v = std::stoi(Label("/Canvas/WinPanel/LevelReward"));
    if (levelShown.empty() || levelShown.back() != v) levelShown.push_back(v);
  }
  EXPECT_EQ(Label("/Canvas/WinPanel/KillsReward"), c.killsText);
  EXPECT_EQ(Label("/Canvas/WinPanel/LevelReward"), std::to_string(c.levelReward));
  EXPECT_EQ(Label("/Canvas/WinPanel/TotalReward"), c.totalText);
  EXPECT_EQ(Label("/Canvas/WinPanel/TwoX"), c.twoXText);
  EXPECT_EQ(PlayerPrefsHandler::Coins(), coins + std::stoi(c.totalText));
  EXPECT_TRUE(Shown("/Canvas/WinPanel/DoubleButton"));
  EXPECT_TRUE(std::is_sorted(levelShown.begin(), levelShown.end()));
  if (c.levelReward == 10) {
    // Steps of 0.5 show every whole number on the way, each for two steps.
    EXPECT_EQ(levelShown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, CountUp,
    ::testing::Values(CountUpCase{"NoKillsLevelReward10", 0, 100, 10, "0", "10", "20"},
                      CountUpCase{"ThreeKills", 3, 100, 10, "300", "310", "620"},
                      CountUpCase{"NothingToCount", 0, 100, 0, "0", "0", "0"},
                      CountUpCase{"TotalPastSevenDigits", 3, 5000000, 10, "15000000", "15000010", "3.000002E+07"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
