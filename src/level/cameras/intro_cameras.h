#pragma once
// The level's intro shots, which keep the driving controls hidden until they are over.
//
// lookAtPlayer, the environment's intro sequence: three cameras shown in turn. It rides on a rig that an
// animation carries through camera-switch volumes (trigger volumes tagged "CamAnim"): the first volume
// switches from cam_1 to cam_2, the second to cam_3, the third hides cam_3 and gives the controls back;
// volumes after the third change nothing. The rig needs a trigger collider and a kinematic body to meet the
// volumes.
//
//   { "type": "lookAtPlayer", "cam_1": "/Intro/Wide", "cam_2": "/Intro/Side", "cam_3": "/Intro/Behind" }
//
// LoookAtCar, a boss level's shot of its boss: a camera with a trigger volume that a staged vehicle tagged
// "Boss" drives into; then the shot hides and the controls come back.
//
// CutSceneAnchor carries an intro to the player's vehicle each time it is shown (its position, and its
// heading turned by the anchor's own authored yaw), so one intro sequence fits every level of an
// environment wherever the level puts its spawn.
#include <cstdint>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ramblast {

inline constexpr std::string_view kCamAnimTag = "CamAnim";
inline constexpr std::string_view kBossTag = "Boss";

class lookAtPlayer : public rb::Behaviour {
 public:
  rb::Ref<rb::GameObject> cam_1;
  rb::Ref<rb::GameObject> cam_2;
  rb::Ref<rb::GameObject> cam_3;
  int32_t count = 0;  // camera-switch volumes passed so far

  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(rb::Collider& other) override;
};

class LoookAtCar : public rb::Behaviour {
 public:
  void Start() override;
  void OnTriggerEnter(rb::Collider& other) override;
};

class CutSceneAnchor : public rb::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;

 private:
  float authoredYaw_ = 0;
};

}  // namespace ramblast
