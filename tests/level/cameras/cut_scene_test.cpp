// Cut-scene zones and their shots, and slow-motion zones, on the real physics: vehicles drive into trigger
// volumes and the shot or the slow motion follows.
#include <gtest/gtest.h>

#include "cameras_test_support.h"
#include "enemies/ai_group.h"
#include "level/cameras/cut_scene_camera_controller.h"
#include "level/cameras/cut_scene_camera_init.h"
#include "level/cameras/slow_mo.h"
#include "level/time_scale_layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/look_at_constraint.h"
#include "platform/vehicle/car_controller.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

class CutScenes : public CameraStage {
 protected:
  // Two hidden AI groups that spawn nothing, for the zone to wake.
  void AddGroups(CutSceneCameraInit& zone) {
    for (const char* name : {"Group A", "Group B"}) {
      rb::GameObject* g = world().CreateObject(name);
      // Hidden before the group component is added, so that the group does not wake before a zone
      // shows it.
      g->SetActive(false);
      auto* group = g->AddComponent<AIGroup>();
      group->m_EnableSpawning = false;
      group->m_Prefabs = {world().content().LoadTemplate("templates/prop.json")};
      zone.EnemyInstantiatorToEnable.push_back(g->GetComponent<AIGroup>());
    }
  }
  // True only if every group is shown. It is also true for a zone without groups, so AddGroups
  // must come first for the answer to mean anything.
  bool GroupsShown(const CutSceneCameraInit& zone) {
    for (const auto& g : zone.EnemyInstantiatorToEnable)
      if (!g->gameObject()->activeSelf()) return false;
    return true;
  }
  // A shot runs exactly as long as its camera object is active, so this flag marks both its start
  // and its end.
  bool Shooting(const CutSceneCameraInit& zone) { return zone.cameraObject->activeSelf(); }
  rb::Camera* Lens(CutSceneCameraInit& zone) { return zone.cameraObject->GetComponent<rb::Camera>(); }
};

TEST_F(CutScenes, ThePlayersArrivalWakesTheGroupsAndPlaysAFullScreenShotOfFourRealSeconds) {
  CutSceneCameraInit* zone = Zone({0, 0, 0}, {60, 8, 60});
  AddGroups(*zone);
  // The front of the car starts at z -38 and the zone begins at z -30, so at 10 m/s contact comes
  // after about 0.8 s, or 48 frames. The centre of the car is then some 32 m from the centre of
  // the zone.
  rb::GameObject* car = Vehicle("Player Car", "Player", {0, 0.5f, -40}, {0, 0, 10});
  ASSERT_LT(FramesUntil([&] { return Shooting(*zone); }, 120), 120) << "the car never reached the zone";
  EXPECT_TRUE(GroupsShown(*zone));
  CutSceneCameraController* shot = ShotOf(*zone);
  EXPECT_TRUE(shot->isPlayer);
  EXPECT_FALSE(shot->isBoss || shot->isFirstEnemy);
  EXPECT_TRUE(car->GetComponent<rb::CarController>()->cutSceneFlag);
  EXPECT_EQ(Lens(*zone)->rect, CutSceneCameraController::kFullScreen);
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
  // The physics step shrinks with the time scale, 0.02 times 0.2, so the slowed motion keeps the
  // same number of steps per real second.
  EXPECT_FLOAT_EQ(Step(), 0.004f);
  const rb::ConstraintSource aim = shot->lookAtConstraint->GetSource(0);
  EXPECT_EQ(aim.sourceTransform.get(), car);
  EXPECT_FLOAT_EQ(aim.weight, 1.0f);

  // 0.8 s of game time at 0.2: 240 frames of 1/60 s (counted from the physics step that saw the car
  // arrive, which may lie up to one full-speed step, 6 frames here, before the frame).
  const int frames = FramesUntil([&] { return !Shooting(*zone); }, 400);
  EXPECT_NEAR(frames, 240, 6);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Step(), 0.02f);

  // Out and in again: the groups are woken again, but a vehicle has one shot for its life.
  car->GetComponent<rb::RigidBody>()->Teleport({0, 0.5f, -40}, glm::quat(1, 0, 0, 0));
  // A few frames outside let the physics register the exit, so that driving back counts as a new
  // entry.
  Frames(3);
  car->GetComponent<rb::RigidBody>()->SetVelocity({0, 0, 10});
  // Hidden by hand, since they are still awake from the first visit and the check below would
  // otherwise prove nothing.
  for (const auto& g : zone->EnemyInstantiatorToEnable) g->gameObject()->SetActive(false);
  FramesUntil([&] { return GroupsShown(*zone); }, 120);
  EXPECT_TRUE(GroupsShown(*zone));
  // Leaves time for a wrongly repeated shot to appear before its absence is checked.
  Frames(10);
  EXPECT_FALSE(Shooting(*zone));
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(CutScenes, APlayerEnteringFartherThanFiftyFromTheCentreWakesTheGroupsWithoutAShot) {
  CutSceneCameraInit* zone = Zone({0, 0, 0}, {140, 8, 140});
  AddGroups(*zone);
  // The zone begins at z -70, so the car touches it with its centre still about 72 m from the
  // middle, beyond the limit of 50.
  rb::GameObject* car = Vehicle("Player Car", "Player", {0, 0.5f, -80}, {0, 0, 10});
  ASSERT_LT(FramesUntil([&] { return GroupsShown(*zone); }, 120), 120);
  Frames(5);
  EXPECT_FALSE(Shooting(*zone));
  // The flag is spent only when a shot starts, so a vehicle that was too far away can still have
  // its one shot later.
  EXPECT_FALSE(car->GetComponent<rb::CarController>()->cutSceneFlag) << "its shot is still to come";
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(CutScenes, TheZoneRepairsThePlayerOnlyAndIgnoresBodiesWithoutACar) {
  CutSceneCameraInit* zone = Zone({0, 0, 0}, {60, 8, 60});
  AddGroups(*zone);
  rb::GameObject* player = Vehicle("Player Car", "Player", {0, 0.5f, -10});
  rb::GameObject* enemy = Enemy("Raider", {10, 0.5f, 0}, {0, 0, 0}, false, false);
  rb::GameObject* crate = world().CreateObject("Crate");
  auto* crateBox = crate->AddComponent<rb::BoxCollider>();
  crate->AddComponent<rb::RigidBody>()->useGravity = false;
  // The entries are made by direct calls and no frame runs in this test, so the physics adds no
  // entries of its own although the cars already stand inside the volume.
  zone->OnTriggerEnter(*crateBox);
  EXPECT_FALSE(Shooting(*zone));
  EXPECT_FALSE(GroupsShown(*zone));
  // An enemy does start a shot, but it is neither repaired nor does it wake the groups.
  zone->OnTriggerEnter(*enemy->GetComponent<rb::BoxCollider>());
  EXPECT_FALSE(enemy->GetComponent<rb::CarController>()->repairRequested);
  EXPECT_FALSE(GroupsShown(*zone)) << "only the player wakes the groups";
  EXPECT_TRUE(Shooting(*zone));
  // The player arrives while the enemy's shot is still up; repair and waking must not depend on
  // whether the camera is free.
  zone->OnTriggerEnter(*player->GetComponent<rb::BoxCollider>());
  EXPECT_TRUE(player->GetComponent<rb::CarController>()->repairRequested);
  EXPECT_TRUE(GroupsShown(*zone));
}

struct EnemyShotCase {
  const char* name;
  bool boss, first;
  bool fullScreen;
};

class EnemyShots : public CutScenes, public ::testing::WithParamInterface<EnemyShotCase> {};

TEST_P(EnemyShots, BossesAndTheFirstEnemyFillTheScreenAnyoneElseGetsTheInset) {
  const EnemyShotCase& c = GetParam();
  CutSceneCameraInit* zone = Zone({0, 0, 0}, {60, 8, 60});
  AddGroups(*zone);
  // The enemy drives sideways along +x with its side 1 m from its centre, so it touches the edge
  // at x -30 after about 9 m, or 54 frames.
  Enemy("Enemy Car", {-40, 0.5f, 0}, {10, 0, 0}, c.boss, c.first);
  ASSERT_LT(FramesUntil([&] { return Shooting(*zone); }, 120), 120);
  CutSceneCameraController* shot = ShotOf(*zone);
  EXPECT_FALSE(shot->isPlayer);
  EXPECT_EQ(shot->isBoss, c.boss);
  // The boss mark takes precedence: the case with both marks set reports a boss and not a first
  // enemy.
  EXPECT_EQ(shot->isFirstEnemy, c.first && !c.boss);
  EXPECT_EQ(Shown("/Canvas/Boss Coming"), c.boss);
  EXPECT_FALSE(GroupsShown(*zone));
  if (c.fullScreen) {
    EXPECT_EQ(Lens(*zone)->rect, CutSceneCameraController::kFullScreen);
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    EXPECT_FLOAT_EQ(Step(), 0.004f);
    // The checks that follow time the two stages of the inset; the length of a full-screen shot is
    // measured in the player's test.
    return;
  }
  EXPECT_EQ(Lens(*zone)->rect, CutSceneCameraController::kPictureInPicture);
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
  // 0.02 times 0.8: the inset slows the physics step in proportion as well.
  EXPECT_FLOAT_EQ(Step(), 0.016f);
  // One game second at 0.8 (75 frames), then full speed with the inset still up for two more seconds.
  EXPECT_NEAR(FramesUntil([&] { return Scale() == 1.0f; }, 200), 75, 2);
  EXPECT_TRUE(Shooting(*zone));
  EXPECT_FLOAT_EQ(Step(), 0.02f);
  EXPECT_NEAR(FramesUntil([&] { return !Shooting(*zone); }, 200), 120, 2);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, EnemyShots, ::testing::Values(
    EnemyShotCase{"Boss", true, false, true}, EnemyShotCase{"FirstEnemy", false, true, true},
    EnemyShotCase{"BossThatCameFirst", true, true, true}, EnemyShotCase{"AnyOther", false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutScenes, ANewcomerTakesOverABusyCameraAndAShotCutShortGivesBackTheSpeed) {
  CutSceneCameraInit* zone = Zone({0, 0, 0}, {60, 8, 60});
  // Outside the volume (so only the calls below enter them) but within 50 of its centre.
  rb::GameObject* first = Enemy("Raider", {-40, 0.5f, 0}, {0, 0, 0}, false, false);
  rb::GameObject* second = Enemy("Gunner", {40, 0.5f, 0}, {0, 0, 0}, false, false);
  zone->OnTriggerEnter(*first->GetComponent<rb::BoxCollider>());
  // The slow part takes one game second at 0.8, which is 75 frames, so 90 frames end 15 frames
  // into the part at full speed.
  Frames(90);  // past the inset's slow part, into its last two seconds
  // Makes sure that the slow part is over, so that the 0.8 found after the second entry can only
  // come from a new shot.
  ASSERT_FLOAT_EQ(Scale(), 1.0f);
  zone->OnTriggerEnter(*second->GetComponent<rb::BoxCollider>());
  EXPECT_EQ(ShotOf(*zone)->lookAtConstraint->GetSource(0).sourceTransform.get(), second);
  EXPECT_FLOAT_EQ(Scale(), 0.8f) << "the newcomer's shot starts from its beginning";
  // Hides the camera directly instead of letting the shot run out, so the speed must be given back
  // by the hiding itself.
  zone->cameraObject->SetActive(false);  // cut short
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Step(), 0.02f);
  zone->OnTriggerEnter(*second->GetComponent<rb::BoxCollider>());
  // A shot counts as used from its start, even if it was cut short.
  EXPECT_FALSE(Shooting(*zone)) << "the second vehicle had its shot";
}

class SlowMotion : public CameraStage {
 protected:
  // The zone reaches 5 m from its position along x and z. The action camera is its child, so
  // destroying the zone removes the camera too.
  SlowMo* ZoneAt(const glm::vec3& position, float value) {
    rb::GameObject* zone = world().CreateObject("Slow Zone");
    zone->transform().SetPosition(position);
    auto* box = zone->AddComponent<rb::BoxCollider>();
    box->isTrigger = true;
    box->size = {10, 6, 10};
    rb::GameObject* cam = world().CreateObject("Action Camera", zone);
    cam->AddComponent<rb::Camera>();
    auto* slow = zone->AddComponent<SlowMo>();
    slow->slowmoValue = value;
    slow->actionCam = cam;
    return slow;
  }
  rb::Camera* ActionCamera(SlowMo& z) { return z.actionCam->GetComponent<rb::Camera>(); }
};

TEST_F(SlowMotion, ThePlayerInsideSlowsTheGameAndItsPhysicsAndShowsTheActionCamera) {
  for (float value : {0.25f, 0.5f}) {
    SCOPED_TRACE(value);
    SlowMo* zone = ZoneAt({0, 0, 0}, value);
    rb::GameObject* enemy = Enemy("Raider", {0, 0.5f, -12}, {0, 0, 10}, false, false);
    // ZoneAt sets the camera only after the component has been added, so the zone gets one frame
    // before the camera is expected to be off.
    Frames(1);
    EXPECT_FALSE(ActionCamera(*zone)->enabled()) << "the action camera waits for the player";
    // With its centre past z 8 the rear of the enemy is beyond z 6, clear of the zone's edge at z
    // 5.
    FramesUntil([&] { return enemy->transform().position().z > 8; }, 200);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "only the player slows the game";

    rb::GameObject* car = Vehicle("Player Car", "Player", {0, 0.5f, -12}, {0, 0, 10});
    ASSERT_LT(FramesUntil([&] { return zone->slowing(); }, 200), 200);
    EXPECT_TRUE(ActionCamera(*zone)->enabled());
    EXPECT_FLOAT_EQ(Scale(), value);
    // 0.25 gives a step of 0.005 s and 0.5 gives 0.01 s.
    EXPECT_FLOAT_EQ(Step(), value * 0.02f);
    // From first touch to last the car travels 14 m, the 10 m zone plus its own 4 m. At a scale of
    // 0.25 it moves about 0.042 m per frame, so this takes some 336 frames, well inside the limit.
    ASSERT_LT(FramesUntil([&] { return !zone->slowing(); }, 2000), 2000);
    // The slow motion lasts until the whole body is out, by which time the centre of the car is
    // past the edge at z 5.
    EXPECT_GT(car->transform().position().z, 5.0f);
    EXPECT_FALSE(ActionCamera(*zone)->enabled());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Step(), 0.02f);
    // Cleared at once, because the next value builds its zone and cars in the same places without
    // a frame in between.
    world().DestroyImmediate(car);
    world().DestroyImmediate(enemy);
    world().DestroyImmediate(zone->gameObject());
  }
}

TEST_F(SlowMotion, AZoneHiddenWithThePlayerInsideLetsGoOfItsSlowMotion) {
  SlowMo* zone = ZoneAt({0, 0, 0}, 0.25f);
  // The car stands still inside the zone and never drives out, so the release below cannot come
  // from an ordinary exit.
  Vehicle("Player Car", "Player", {0, 0.5f, 0});
  ASSERT_LT(FramesUntil([&] { return zone->slowing(); }, 10), 10);
  zone->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_FLOAT_EQ(Step(), 0.02f);
  EXPECT_FALSE(ActionCamera(*zone)->enabled());
}

}  // namespace
