// Ammunition in play: the fire buttons, the refresh that mirrors the stored counters on the launchers and
// the display, and the shooting step on physics steps.
#include <vector>

#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "platform/weapons/weapon_controller.h"
#include "resources/player_car_controller.h"
#include "resources/player_supplies.h"
#include "resources_test_support.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

constexpr int kGun = 0;       // launcher positions on the fixture vehicle
constexpr int kLauncher = 1;
const char* kBulletButton = "/Canvas/Hud/BulletButton";
const char* kMissileButton = "/Canvas/Hud/MissileButton";
const char* kNosButton = "/Canvas/Hud/NosButton";

class Ammunition : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    StartLevel();
  }
  void Store(int bullets, int missiles) {
    PlayerPrefsHandler::SetBulletCount(bullets);
    PlayerPrefsHandler::SetMissileCount(missiles);
    Supplies()->UpdateShootingButtonsUi();
  }
  // Game times of the shots that left the vehicle's weapons.
  std::vector<double>& RecordShots() {
    Weapons()->onLaunch.AddListener([this] { shots_.push_back(world().time().time()); });
    return shots_;
  }

 private:
  std::vector<double> shots_;
};

TEST_F(Ammunition, ButtonsRaiseAndLowerTheirFlags) {
  struct Case {
    const char* button;
    bool GameStateHandler::*flag;
  };
  for (const Case& c : {Case{kBulletButton, &GameStateHandler::ShootBulletInputFlag},
                        Case{kMissileButton, &GameStateHandler::ShootMissileInputFlag},
                        Case{kNosButton, &GameStateHandler::isNosAvailable}}) {
    SCOPED_TRACE(c.button);
    Press(c.button);
    EXPECT_TRUE(State()->*c.flag);
    Release(c.button);
    EXPECT_FALSE(State()->*c.flag);
  }
}

TEST_F(Ammunition, RefreshSplitsTheStoredCountIntoClipsAndShowsIt) {
  struct Case {
    int bullets, missiles;
    int gunSpare, gunRounds, launcherSpare, launcherRounds;
  };
  for (const Case& c : {Case{0, 45, 0, 0, 2, 5}, Case{1, 20, 0, 1, 1, 0}, Case{57, 0, 2, 17, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.bullets << " bullets, " << c.missiles << " missiles");
    Store(c.bullets, c.missiles);
    const rb::Launcher& gun = Weapons()->launchers[kGun];
    const rb::Launcher& launcher = Weapons()->launchers[kLauncher];
    EXPECT_EQ(gun.spareClips, c.gunSpare);
    EXPECT_EQ(gun.roundsInClip, c.gunRounds);
    EXPECT_EQ(launcher.spareClips, c.launcherSpare);
    EXPECT_EQ(launcher.roundsInClip, c.launcherRounds);
    EXPECT_EQ(Label("/Canvas/Hud/BulletButton/Count"), std::to_string(c.bullets));
    EXPECT_EQ(Label("/Canvas/Hud/MissileButton/Count"), std::to_string(c.missiles));
    EXPECT_EQ(Shown(kBulletButton), c.bullets >= 1);
    EXPECT_EQ(Shown("/PlayerCar/Gun"), c.bullets >= 1);
    EXPECT_EQ(Shown(kMissileButton), c.missiles >= 1);
    EXPECT_EQ(Shown("/PlayerCar/Launcher"), c.missiles >= 1);
  }
}

TEST_F(Ammunition, TheLastBulletFiresOnceThenTheHeldButtonLetsGo) {
  Store(1, 0);
  auto& shots = RecordShots();
  Press(kBulletButton);
  while (PlayerPrefsHandler::BulletCount() == 1 && world().time().time() < 1) Frames(1);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(PlayerPrefsHandler::BulletCount(), 0);
  Seconds(0.5);  // the next eligible steps find the store empty
  EXPECT_FALSE(State()->ShootBulletInputFlag);
  EXPECT_FALSE(Shown(kBulletButton));
  EXPECT_FALSE(Shown("/PlayerCar/Gun"));
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(PlayerPrefsHandler::BulletCount(), 0);

  PlayerPrefsHandler::SetBulletCount(25);  // a refill: the button must be pressed again
  Supplies()->UpdateShootingButtonsUi();
  Seconds(0.5);
  EXPECT_EQ(shots.size(), 1u);
  Press(kBulletButton);
  Seconds(0.5);
  EXPECT_GT(shots.size(), 1u);
}

// A stored count that is a whole number of clips leaves the current clip empty: the launcher reloads
// first. Only shots that leave take a bullet, so the store and the shots always agree.
TEST_F(Ammunition, EveryShotSpendsOneBulletAndAReloadSpendsNone) {
  Store(40, 0);
  ASSERT_EQ(Weapons()->launchers[kGun].roundsInClip, 0);
  auto& shots = RecordShots();
  Press(kBulletButton);
  Seconds(4);
  ASSERT_GT(shots.size(), 20u);  // past a second reload
  EXPECT_EQ(PlayerPrefsHandler::BulletCount(), 40 - static_cast<int>(shots.size()));
  EXPECT_EQ(Label("/Canvas/Hud/BulletButton/Count"), std::to_string(PlayerPrefsHandler::BulletCount()));
}

TEST_F(Ammunition, ShotsFollowTheFireIntervalOnce) {
  Store(19, 0);  // one clip, no reload
  auto& shots = RecordShots();
  Press(kBulletButton);
  Seconds(1.5);
  ASSERT_GE(shots.size(), 5u);
  const double interval = Weapons()->launchers[kGun].fireInterval;
  const double step = world().time().fixedDeltaTime();
  for (size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GT(shots[i] - shots[i - 1], interval);
    EXPECT_LE(shots[i] - shots[i - 1], interval + step + 1e-6);
  }
}

TEST_F(Ammunition, BothButtonsFireBothWeapons) {
  Store(30, 30);
  Press(kBulletButton);
  Press(kMissileButton);
  Seconds(1.2);
  EXPECT_LT(PlayerPrefsHandler::BulletCount(), 30);
  EXPECT_LT(PlayerPrefsHandler::MissileCount(), 30);
  EXPECT_EQ(Label("/Canvas/Hud/MissileButton/Count"), std::to_string(PlayerPrefsHandler::MissileCount()));
}

TEST_F(Ammunition, OnlyAVehicleTaggedPlayerShoots) {
  Store(30, 30);
  Player()->tag = "Enemy";
  auto& shots = RecordShots();
  Press(kBulletButton);
  Press(kMissileButton);
  Seconds(1);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(PlayerPrefsHandler::BulletCount(), 30);
  EXPECT_EQ(Car()->weaponController.get(), Weapons());  // still found
}

}  // namespace
