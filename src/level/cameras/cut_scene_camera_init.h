#pragma once
// A cut-scene zone: a trigger volume that wakes the level's AI groups when the player arrives and gives
// each vehicle that comes close its one cut-scene shot (cut_scene_camera_controller.h).
//
// On the entry of any collider whose object, or an ancestor of it, carries a car controller:
//   1. the player's vehicle (tagged "Player") shows every group of EnemyInstantiatorToEnable and is
//      repaired (its dents are restored);
//   2. a vehicle entering less than 50 m from the zone's centre that has not had its shot yet gets one: the
//      shot is the player's, a boss's (the boss bar shows too) or else marked first-enemy or not as its
//      EnemiesShoot says; the vehicle is marked as shot for its life, and cameraObject is shown with its
//      look-at constraint on the entering collider. Showing a camera whose shot still runs starts it again
//      for the newcomer.
//
//   { "type": "CutSceneCameraInit", "cameraObject": "/Level/Arena Zone/Shot Camera",
//     "EnemyInstantiatorToEnable": ["/Level/AIGroups/West Group"] }
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ramblast {

class AIGroup;

class CutSceneCameraInit : public rb::Behaviour {
 public:
  static constexpr float kShotDistance = 50;

  rb::Ref<rb::GameObject> cameraObject;               // carries a CutSceneCameraController
  std::vector<rb::Ref<AIGroup>> EnemyInstantiatorToEnable;

  void OnTriggerEnter(rb::Collider& other) override;
};

}  // namespace ramblast
