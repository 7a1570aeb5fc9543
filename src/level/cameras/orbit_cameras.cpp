/*
 * Turns cameras by pointer drag or at a steady rate, in two different ways. CameraClass keeps its
 * angles in x and y: Start seeds them from the authored rotation, and LateUpdate rebuilds the
 * whole pose from them, so while there is a target it overwrites any other movement of the camera.
 * CameraRotateWithFinger stores no angle; it adds small turns to the rotation targetcamera already
 * has, and prevPos carries the pointer position between frames.
 */
#include "level/cameras/orbit_cameras.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "level/game_state_handler.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace ramblast {

namespace {
// An angle read from a rotation comes in [0, 360); the orbit works in (-180, 180], so a camera authored
// looking slightly up starts there rather than at the far end of its limits.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

// Undoes one full turn at most before clamping: -370 becomes -10, but -800 becomes -440 and ends
// at min. Raising max to at least min keeps std::clamp defined; with swapped limits the result is
// min.
float CameraClass::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, std::max(min, max));
}

// Replaces any x, y and target set in the scene.
void CameraClass::Start() {
  const glm::vec3 angles = transform().eulerAngles();
  x = Signed(angles.y);
  y = Signed(angles.x);
  target = world().FindWithTag(GameStateHandler::Constants::playerTag);
}

void CameraClass::LateUpdate() {
  if (target) {
    if (!AutoRotate && canpush) {
      // A drag: the pointer's movement while it is held (a mouse merely passing over turns nothing).
      if (const rb::InputSystem* input = rb::InputSystem::Of(world()); input && input->pointerHeld()) {
        x += input->GetAxis("Mouse X") * xSpeed * kDragFactor;
        y -= input->GetAxis("Mouse Y") * ySpeed * kDragFactor;
      }
    }
    // Only the pitch is limited; the yaw may grow past a full turn.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const glm::quat rotation = rb::Transform::QuatFromEuler({y, x, 0});
    transform().SetRotation(rotation);
    transform().SetPosition(rotation * glm::vec3(0, 0, -distance) + target->transform().position());
  }
  // Runs after the pose is set, so this step shows in the next frame, and it runs even without a
  // target.
  if (!canpush || AutoRotate) x += rotatespeed;
}

void CameraRotateWithFinger::Update() {
  const float dt = time().deltaTime();
  // Reads the rotation before this frame's turn below. The share is capped at 1 because a frame
  // longer than 0.1 s would otherwise overshoot.
  if (VeradidObj && targetcamera)
    VeradidObj->transform().SetRotation(glm::slerp(VeradidObj->transform().rotation(),
                                                   targetcamera->transform().rotation(), std::min(1.0f, dt * kFollowRate)));
  if (!targetcamera) return;
  const rb::InputSystem* input = rb::InputSystem::Of(world());
  // The press only records the position, so a new drag does not jump from where the last one
  // ended.
  if (input && input->pointerPressedThisFrame()) {
    prevPos = input->pointerPosition();
  } else if (input && input->pointerHeld()) {
    const glm::vec2 now = input->pointerPosition();
    // Moving 10 pixels to the right gives 10 / -5 = -2 degrees.
    targetcamera->transform().Rotate(glm::vec3(0, 1, 0), (now.x - prevPos.x) / kPixelsPerDegree);
    prevPos = now;
  } else {
    targetcamera->transform().Rotate(glm::vec3(0, 1, 0), speed * dt);
  }
}

}  // namespace ramblast

using ramblast::CameraClass;
using ramblast::CameraRotateWithFinger;
REGISTER_BEHAVIOUR(CameraClass,
    Field("target", &CameraClass::target),
    Field("distance", &CameraClass::distance),
    Field("xSpeed", &CameraClass::xSpeed),
    Field("ySpeed", &CameraClass::ySpeed),
    Field("yMinLimit", &CameraClass::yMinLimit),
    Field("yMaxLimit", &CameraClass::yMaxLimit),
    Field("rotatespeed", &CameraClass::rotatespeed),
    Field("x", &CameraClass::x),
    Field("y", &CameraClass::y),
    Field("AutoRotate", &CameraClass::AutoRotate),
    Field("canpush", &CameraClass::canpush),
    Op("SetCanDrag", &CameraClass::SetCanDrag))
REGISTER_BEHAVIOUR(CameraRotateWithFinger,
    Field("VeradidObj", &CameraRotateWithFinger::VeradidObj),
    Field("targetcamera", &CameraRotateWithFinger::targetcamera),
    Field("speed", &CameraRotateWithFinger::speed),
    Field("prevPos", &CameraRotateWithFinger::prevPos))
