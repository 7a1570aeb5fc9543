// The launchers' rhythm and ammunition: fire intervals, clips, reloads, and what content may set.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/content_error.h"
#include "platform/weapons/weapon_controller.h"
#include "weapons_test_support.h"

using namespace rb;

namespace {

// Drives a WeaponController by launcher index and checks when LaunchWeapon fires or refuses, and
// what that does to rounds, spare clips, the reload flag and the next fire time. The fixture's Gun
// adds a launcher and creates the controller on its first call, so a test calls it before touching
// guns. Reloads finish as frames advance the world's clock. The last test feeds bad launcher
// settings through scene building and checks the error text.
struct LauncherTest : rb::test::WeaponsWorld {
  WeaponController* guns = nullptr;

  Launcher& Gun(int clip, int rounds, int spare, float interval = 0, float reload = 1) {
    if (!guns) guns = world.CreateObject("Guns")->AddComponent<WeaponController>();
    Launcher l;
    l.kind = LauncherKind::MachineGun;
    l.clipSize = clip;
    l.roundsInClip = rounds;
    l.spareClips = spare;
    l.fireInterval = interval;
    l.reloadTime = reload;
    l.range = 10;
    // The list stores a copy and the returned reference points into it, so adding another launcher
    // may leave that reference dangling.
    guns->launchers.push_back(l);
    return guns->launchers.back();
  }
};

TEST_F(LauncherTest, ALauncherFiresAtMostOncePerInterval) {
  Gun(100, 100, 0, 0.5f);
  int launches = 0;
  guns->onLaunch.AddListener([&] { ++launches; });
  struct Step {
    double at;
    bool fires;
  };
  // Repeated times try the same instant twice. The shot at 0.5 is allowed exactly as the interval
  // ends; 0.75 is refused because the next time is then 1.0. Three shots leave, so 97 rounds
  // remain.
  const Step steps[] = {{0, true}, {0, false}, {0.25, false}, {0.5, true}, {0.75, false}, {1.5, true}, {1.5, false}};
  int expected = 0;
  for (const Step& s : steps) {
    while (world.time().time() < s.at) world.Frame(0.25);
    // Frames of 0.25 seconds add up exactly in binary, so the clock can land on each listed time.
    ASSERT_DOUBLE_EQ(world.time().time(), s.at);
    EXPECT_EQ(guns->LaunchWeapon(0), s.fires) << "at " << s.at;
    if (s.fires) {
      ++expected;
      // Counted from the shot itself, not from when the gun became ready: the late shot at 1.5
      // gives 2.0, not 1.5.
      EXPECT_DOUBLE_EQ(guns->launchers[0].nextFireTime, s.at + 0.5);
    }
  }
  EXPECT_EQ(launches, expected);
  EXPECT_EQ(guns->launchers[0].roundsInClip, 100 - expected);
}

TEST_F(LauncherTest, AnEmptiedClipReloadsFromASpareClipAndTheLastClipEndsTheShooting) {
  Gun(3, 3, 1, 0, 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(guns->LaunchWeapon(0)) << "round " << i;
  const Launcher& l = guns->launchers[0];
  EXPECT_TRUE(l.isReloading) << "the shot that empties the clip starts the reload";
  EXPECT_FALSE(guns->LaunchWeapon(0));

  // About 0.76 seconds here and 0.26 more below make 1.02, just past the 1 second reload.
  Run(0.76f);
  EXPECT_TRUE(l.isReloading);
  EXPECT_FALSE(guns->CanFire(0));
  Run(0.26f);
  EXPECT_FALSE(l.isReloading) << "the reload completes by itself";
  EXPECT_EQ(l.roundsInClip, 3);
  EXPECT_EQ(l.spareClips, 0);

  for (int i = 0; i < 3; ++i) EXPECT_TRUE(guns->LaunchWeapon(0));
  EXPECT_FALSE(l.isReloading) << "no spare clip: nothing to reload";
  EXPECT_FALSE(guns->LaunchWeapon(0));
  // Twice the reload time, to show that a refused shot without a spare clip starts no late reload.
  Run(2);
  EXPECT_EQ(l.roundsInClip, 0);
  EXPECT_FALSE(guns->LaunchWeapon(0));
}

TEST_F(LauncherTest, AnEmptyClipWithASpareStartsTheReloadInsteadOfFiring) {
  // 40 rounds in clips of 20, as the game's ammunition refresh writes them: 2 spare, 0 in the clip.
  Gun(20, 0, 2, 0, 0.5f);
  EXPECT_FALSE(guns->LaunchWeapon(0)) << "no round left the gun";
  // The refused call itself starts the reload, so a caller that keeps trying gets its shot once
  // the clip is in.
  EXPECT_TRUE(guns->launchers[0].isReloading);
  Run(0.52f);
  EXPECT_EQ(guns->launchers[0].roundsInClip, 20);
  EXPECT_EQ(guns->launchers[0].spareClips, 1);
  EXPECT_TRUE(guns->LaunchWeapon(0));
}

TEST_F(LauncherTest, AReloadTakesAClipOnlyIfOneIsStillThereWhenItCompletes) {
  Gun(20, 1, 1, 0, 0.5f);
  ASSERT_TRUE(guns->LaunchWeapon(0));
  ASSERT_TRUE(guns->launchers[0].isReloading);
  // The game rewrites the ammunition from its store meanwhile: 7 rounds, no spare clip.
  guns->launchers[0].roundsInClip = 7;
  guns->launchers[0].spareClips = 0;
  Run(0.6f);
  EXPECT_FALSE(guns->launchers[0].isReloading);
  // Filling the clip regardless would show 20 here and take the spare count to -1.
  EXPECT_EQ(guns->launchers[0].roundsInClip, 7);
  EXPECT_EQ(guns->launchers[0].spareClips, 0) << "never below zero";
}

TEST_F(LauncherTest, LaunchersThatCannotFireSayNoAndKeepTheirRounds) {
  Gun(5, 5, 0);
  Launcher rack;
  rack.kind = LauncherKind::Missile;  // no projectile template
  guns->launchers.push_back(rack);
  // Two launchers exist, so 2 is the first index past the end.
  for (int index : {-1, 2, 99}) EXPECT_FALSE(guns->LaunchWeapon(index)) << index;
  EXPECT_FALSE(guns->LaunchWeapon(1));
  EXPECT_EQ(guns->launchers[1].roundsInClip, rack.roundsInClip);
  EXPECT_EQ(guns->IndexOf(LauncherKind::Missile), 1);
  EXPECT_EQ(guns->IndexOf(LauncherKind::MachineGun), 0);

  guns->gameObject()->SetActive(false);  // an enemy's guns before its group arms it
  EXPECT_FALSE(guns->LaunchWeapon(0));
  EXPECT_EQ(guns->launchers[0].roundsInClip, 5);
  guns->gameObject()->SetActive(true);
  EXPECT_TRUE(guns->LaunchWeapon(0));
}

TEST_F(LauncherTest, ContentWithABadLauncherIsRefusedWithTheObjectFieldAndRuleNamed) {
  struct Case {
    const char* launcher;
    const char* message;
  };
  const Case cases[] = {
      {R"({"kind": 2})", "kind: expected 0 (machine gun) or 1 (missile), got 2"},
      {R"({"clipSize": 0})", "clipSize: a clip holds at least 1 round, got 0"},
      {R"({"fireInterval": -0.5})", "fireInterval: expected a fire interval of 0 or more seconds"},
      {R"({"spareClips": -1})", "spareClips: expected 0 or more spare clips"},
      {R"({"range": 0})", "range: expected a range above 0 metres"},
      {R"({"roundsInClip": "full"})", "roundsInClip: expected a whole number"},
      {R"({"colour": 1})", "unknown field 'colour'"},
  };
  for (const Case& c : cases) {
    // The second launcher of the list is the bad one.
    const std::string scene = std::string(R"({"objects": [{"name": "Car", "children": [{"name": "Guns",
        "behaviours": [{"type": "WeaponController", "launchers": [{"kind": 0}, )") + c.launcher + "]}]}]}]}";
    try {
      world.content().BuildScene("inline", nlohmann::json::parse(scene));
      ADD_FAILURE() << c.launcher << " was accepted";
    } catch (const ContentError& e) {
      const std::string what = e.what();
      // Launcher positions count from 0, so the second entry is reported as [1]. The text is
      // searched for, not compared whole, so the error may say more before or after it.
      EXPECT_NE(what.find("/Car/Guns: WeaponController.launchers: [1]: " + std::string(c.message)), std::string::npos)
          << what;
    }
  }
}

}  // namespace
