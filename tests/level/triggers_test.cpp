// The level's trigger volumes on the real physics world: the finish line and the fail zone; and the
// level's sounds.
#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "level/level_fail_collider.h"
#include "level/win_trigger.h"
#include "level_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/chase_camera.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Drives the player vehicle, or a crate, through a box trigger under the real physics step and
// reads back what the trigger component did. StartLevel must come first, because Player() reads
// the container instance the level sets up. A test then places the volume, lets about two seconds
// pass so the component finds its references, and only then sets the vehicle moving.
class Triggers : public LevelTest {
 protected:
  rb::GameObject* Player() { return GameObjectsContainer::Instance()->playerGameObject.get(); }
  // A trigger box 10 m ahead of the player vehicle, which starts driving into it at 10 m/s.
  rb::GameObject* VolumeAhead(const char* name) {
    rb::GameObject* car = Player();
    car->transform().SetPosition({0, 0, 0});
    car->transform().SetEulerAngles({0, 0, 0});
    rb::GameObject* v = world().CreateObject(name);
    v->transform().SetPosition({0, 0, 10});
    auto* box = v->AddComponent<rb::BoxCollider>();
    box->isTrigger = true;
    // Centred on z = 10 and 2 m deep, the box spans z = 9 to 11, so at 10 m/s the vehicle needs
    // less than a second to reach it.
    box->size = {8, 4, 2};
    return v;
  }
  void Drive() { Player()->GetComponent<rb::RigidBody>()->SetVelocity({0, 0, 10}); }
};

TEST_F(Triggers, FinishLineSwitchesToTheFinishCameraAndStopsTheVehicle) {
  StartLevel({0, 0, 0, 0});
  rb::GameObject* chase = world().CreateObject("ChaseCamera");
  chase->AddComponent<rb::ChaseCamera>();
  rb::GameObject* finishCamera = world().CreateObject("FinishCamera");
  auto* finish = VolumeAhead("Finish")->AddComponent<WinTrigger>();
  finish->rotatorCamera = finishCamera;
  // At 60 frames a second this is 1.98 s, just short of the two-second lookup.
  Frames(119);
  EXPECT_TRUE(finishCamera->activeSelf());
  EXPECT_FALSE(finish->chaseCamera);
  Frames(2);  // two seconds after the start
  EXPECT_FALSE(finishCamera->activeSelf());
  EXPECT_EQ(finish->chaseCamera.get(), chase->GetComponent<rb::ChaseCamera>());

  Drive();
  auto* body = Player()->GetComponent<rb::RigidBody>();
  int frames = 0;
  // Stopping on the very frame of the switch lets the half second below be counted from it; the
  // limit ends the loop if the switch never comes.
  while (chase->activeSelf() && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(chase->activeSelf());
  EXPECT_TRUE(finishCamera->activeSelf());
  EXPECT_FALSE(body->isKinematic);
  Frames(31);  // half a second later
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(GameStateHandler::Instance()->isLevelWinCalledFlag);  // no flow of its own
}

TEST_F(Triggers, FailZoneFindsTheLevelAndRecognisesThePlayerOnly) {
  StartLevel({0, 0, 0, 0});
  auto* zone = VolumeAhead("FailZone")->AddComponent<LevelFailCollider>();
  rb::GameObject* crate = world().CreateObject("Crate");
  crate->transform().SetPosition({0, 0, 14});
  crate->AddComponent<rb::RigidBody>()->useGravity = false;
  crate->AddComponent<rb::BoxCollider>();
  // In 30 frames the crate covers 5 m, from z = 14 to 9, so its centre has crossed the zone before
  // the first check.
  crate->GetComponent<rb::RigidBody>()->SetVelocity({0, 0, -10});  // an untagged body passes first
  Frames(30);
  EXPECT_FALSE(zone->playerEntered());
  Frames(91);
  EXPECT_EQ(zone->levelController.get(), GameObjectsContainer::Instance()->levelController.get());
  Drive();
  Frames(120);
  EXPECT_TRUE(zone->playerEntered());
  // Entering the zone is only recorded; the fail flow does not start from it.
  EXPECT_FALSE(GameStateHandler::Instance()->isLevelFailedCalledFlag);
}

TEST_F(Triggers, TheLevelPlaysItsMusicAndTheFlowsTheirSounds) {
  StartLevel({0, 0, 0, 0});
  EXPECT_EQ(rb::Audio().currentMusic(), "GamePlay");
  EXPECT_TRUE(rb::Audio().musicPlaying());
  // Counted as a difference, so effects already playing do not matter.
  const int before = rb::Audio().playingEffects();
  for (int i = 0; i < 3; ++i) GameController::Instance()->EnemyKilled();  // wins: "LevelWin"
  EXPECT_EQ(rb::Audio().playingEffects(), before + 1);
}

}  // namespace
