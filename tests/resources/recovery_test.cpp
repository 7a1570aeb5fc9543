// The near-death recovery offer: its real-time countdown behind the 1 % speed, declining it, and the
// rewarded video that repairs through a kit.
#include <string>

#include "level/game_state_handler.h"
#include "persistence/data_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/weapons/damage.h"
#include "resources/health_recovery_pannel.h"
#include "resources/player_supplies.h"
#include "resources/vehicle_health.h"
#include "resources_test_support.h"
#include "support/error_lines.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Opens the near-death offer with a real hit and follows it to its possible ends: waiting,
// declining, or a watched video. The offer is spread over several places, namely a flag in the
// level state, the panel, the driving controls, the kit model and the clock speed, and closing it
// has to put them all back. The countdown runs on real time while the game crawls, so the tests
// count frames, 60 to a real second.
const char* kOffer = "/Canvas/RecoverHealth";
const char* kTimer = "/Canvas/RecoverHealth/Timer";
constexpr int kHealthRecoveryReward = 5;

class Recovery : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    StartLevel();
    Seconds(10.5);  // past the first 10 s, so a hit may open the offer
  }
  // A damage-record hit from `from` hit points to `to` opens the offer.
  void OpenBy(float from, float to) {
    // `to` must be at or below the near-death level of 5, and the last offer more than 10 s back,
    // or the assertion fails.
    Health()->HP = from;
    rb::DeliverHit(Player(), rb::DamageRecord{from - to, {}});
    ASSERT_TRUE(State()->recoveryHealthPanelPopUpFlag);
  }
  void ExpectClosed() {
    EXPECT_FALSE(State()->recoveryHealthPanelPopUpFlag);
    EXPECT_FALSE(Shown(kOffer));
    EXPECT_TRUE(Shown("/Canvas/Controls"));
    EXPECT_FLOAT_EQ(world().time().timeScale(), 1.0f);
    EXPECT_FALSE(Shown("/Kit3D"));
  }
  void WatchVideo() {
    // The id must be set before the callback, which uses it to tell which reward was earned.
    Data_Container::currentRewardedAdId = kHealthRecoveryReward;
    Data_Container::RewardedAdWatched();
  }
};

TEST_F(Recovery, CountsDownTenRealSecondsAtOnePercentSpeedThenWaits) {
  OpenBy(8, 3);
  EXPECT_TRUE(Shown(kOffer));
  EXPECT_TRUE(Shown("/Kit3D"));
  EXPECT_FALSE(Shown("/Canvas/Controls"));
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.01f);
  EXPECT_EQ(Label(kTimer), "10");
  const double gameStart = world().time().time();
  for (int left = 9; left >= 0; --left) {
    // After 59 frames the old number still stands and the 60th changes it, which pins the step to
    // a full second. Ten such seconds at 1 % speed make the 0.1 s of game time checked below.
    Frames(59);
    EXPECT_EQ(Label(kTimer), std::to_string(left + 1));
    Frames(1);  // one real second
    EXPECT_EQ(Label(kTimer), std::to_string(left));
  }
  EXPECT_NEAR(world().time().time() - gameStart, 0.1, 0.01);  // the action ran on at 1 %
  // Running out does not answer the offer: it stays open at 0 until the player decides.
  Seconds(3);
  EXPECT_EQ(Label(kTimer), "0");
  EXPECT_TRUE(State()->recoveryHealthPanelPopUpFlag);
  EXPECT_TRUE(Shown(kOffer));
}

TEST_F(Recovery, DecliningKillsBelowZeroAndSparesAtExactlyZero) {
  rb::test::ExpectErrorLine("Level Fail Called");
  struct Case {
    float left;
    bool dies;
  };
  // The fatal case comes last because the level-failed flag is not reset between passes and the
  // sparing case expects it to be false.
  for (const Case& c : {Case{0, false}, Case{-20, true}}) {
    SCOPED_TRACE(testing::Message() << "declined at " << c.left);
    Health()->RestoreHealth();
    // Without this the second hit would fall inside the 10 s spacing and kill instead of opening
    // the offer.
    Health()->lastTimeHealthPannelShown = 0;
    OpenBy(8, c.left);
    Click("/Canvas/RecoverHealth/Decline");
    ExpectClosed();
    EXPECT_FLOAT_EQ(Health()->HP, c.left);
    EXPECT_EQ(Health()->dead(), c.dies);
    EXPECT_EQ(State()->isLevelFailedCalledFlag, c.dies);
  }
}

TEST_F(Recovery, TheVideoRepairsThroughAKit) {
  struct Case {
    float hp;  // when the video pays out
    float hpAfter;
    int kitsAfter;
  };
  // The video adds a kit and then tries to use it. At 3 hit points that is 3 + 1 - 1 = 3 kits and
  // a full repair; at 100 nothing needs repair, so the fourth kit is kept.
  for (const Case& c : {Case{3, 100, 3}, Case{100, 100, 4}}) {
    SCOPED_TRACE(testing::Message() << "video at " << c.hp << " hit points");
    Health()->RestoreHealth();
    Health()->lastTimeHealthPannelShown = 0;
    PlayerPrefsHandler::SetHealthCount(3);
    OpenBy(8, 3);
    Health()->HP = c.hp;
    WatchVideo();
    EXPECT_FLOAT_EQ(Health()->HP, c.hpAfter);
    EXPECT_EQ(PlayerPrefsHandler::HealthCount(), c.kitsAfter);
    EXPECT_EQ(Label("/Canvas/Hud/HealthButton/Count"), std::to_string(c.kitsAfter));
    ExpectClosed();
  }
}

TEST_F(Recovery, AfterTheWinHasBegunTheVideoRepairsButLeavesTheOfferToTheWin) {
  PlayerPrefsHandler::SetHealthCount(0);
  OpenBy(8, 3);
  State()->isLevelWinCalledFlag = true;
  WatchVideo();
  EXPECT_FLOAT_EQ(Health()->HP, 100);
  // The granted kit is spent at once: 0 + 1 - 1 = 0.
  EXPECT_EQ(PlayerPrefsHandler::HealthCount(), 0);
  EXPECT_FALSE(Shown(kOffer));  // the panel hid itself
  EXPECT_TRUE(State()->recoveryHealthPanelPopUpFlag);
  EXPECT_FLOAT_EQ(world().time().timeScale(), 0.01f);
}

TEST_F(Recovery, AnOpenOfferIgnoresFurtherTriggers) {
  OpenBy(8, 3);
  Frames(120);
  ASSERT_EQ(Label(kTimer), "8");
  Supplies()->IsNearToDieDangerHealthZone();
  // The int literal selects the bare overload. The damage still lands, 3 - 1 = 2, but the open
  // offer neither restarts its countdown nor lets the player die.
  rb::DeliverHit(Player(), 1);  // a bare hit at the near-death level asks again
  EXPECT_EQ(Label(kTimer), "8");  // not restarted
  EXPECT_FLOAT_EQ(Health()->HP, 2);
  EXPECT_FALSE(Health()->dead());
}

}  // namespace
