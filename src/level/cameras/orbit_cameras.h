#pragma once
// Showcase cameras: the orbit camera of the result panels and the showroom, and the drag-to-turn camera.
//
// CameraClass orbits the object tagged "Player" (found before its first frame) at `distance`, after every
// frame: while dragging is allowed (canpush) and it does not turn by itself, a drag of the pointer turns it
// (yaw += "Mouse X" × xSpeed × 0.02, pitch −= "Mouse Y" × ySpeed × 0.02) with the pitch kept within
// [yMinLimit, yMaxLimit]; then its pose is rotation (pitch, yaw, 0) at (0, 0, −distance) from the target.
// Whenever dragging is not allowed, or AutoRotate is on, the yaw grows by rotatespeed degrees every frame
// (per frame, not per second, so it keeps turning behind a stopped or slowed game). SetCanDrag(bool) is
// bound to scene events.
//
//   { "type": "CameraClass", "distance": 9, "rotatespeed": 0.3, "yMinLimit": 5, "yMaxLimit": 60 }
//
// CameraRotateWithFinger turns `targetcamera` about its vertical axis by dragging (a fifth of a degree per
// pixel, the other way) or, when not dragged, by `speed` degrees per second; `VeradidObj` follows its
// rotation smoothly.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include <glm/vec2.hpp>

namespace ramblast {

class CameraClass : public rb::Behaviour {
 public:
  static constexpr float kDragFactor = 0.02f;

  rb::Ref<rb::GameObject> target;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float rotatespeed = 5;
  float x = 0;  // yaw, degrees
  float y = 0;  // pitch, degrees
  bool AutoRotate = true;
  bool canpush = false;

  void SetCanDrag(bool state) { canpush = state; }
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void LateUpdate() override;
};

class CameraRotateWithFinger : public rb::Behaviour {
 public:
  static constexpr float kFollowRate = 10;     // share of the way VeradidObj turns per second
  static constexpr float kPixelsPerDegree = -5;

  rb::Ref<rb::GameObject> VeradidObj;
  rb::Ref<rb::GameObject> targetcamera;
  float speed = 0;  // degrees per second when not dragged
  glm::vec2 prevPos{0, 0};

  void Update() override;
};

}  // namespace ramblast
