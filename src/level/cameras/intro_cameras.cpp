/*
 * Switches intro cameras by trigger and places a cut scene at the player. lookAtPlayer steps
 * through three cameras, with count holding the step, and both it and LoookAtCar hide the vehicle
 * controls until their sequence ends. CutSceneAnchor works apart from them, moving its own object
 * each time it is enabled.
 */
#include "level/cameras/intro_cameras.h"

#include <glm/gtc/quaternion.hpp>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/ui_objects_container.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace ramblast {

namespace {
void ShowControls(bool shown) {
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) SetShown(panels->vehicleControlsCanvas, shown);
}
}  // namespace

void lookAtPlayer::OnEnable() { ShowControls(false); }

void lookAtPlayer::Start() {
  SetShown(cam_2, false);
  SetShown(cam_3, false);
}

void lookAtPlayer::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(kCamAnimTag)) return;
  rb::log::Info("value{}", count);
  switch (count) {
    case 0:
      SetShown(cam_1, false);
      SetShown(cam_2, true);
      break;
    case 1:
      SetShown(cam_2, false);
      SetShown(cam_3, true);
      break;
    case 2:
      ShowControls(true);
      SetShown(cam_3, false);
      break;
    default:
      break;
  }
  // Goes on past the last step, so tagged triggers after the third change no camera.
  count += 1;
}

void LoookAtCar::Start() { ShowControls(false); }

void LoookAtCar::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(kBossTag)) return;
  gameObject()->SetActive(false);
  ShowControls(true);
}

// Saved before OnEnable overwrites the rotation; read there instead, it would include the previous
// heading at each new showing.
void CutSceneAnchor::Awake() { authoredYaw_ = transform().localEulerAngles().y; }

void CutSceneAnchor::OnEnable() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::GameObject* player = registry ? registry->playerGameObject.get() : nullptr;
  // Covers a scene with no container, or one whose player is not set.
  if (!player) player = world().FindWithTag(GameStateHandler::Constants::playerTag);
  if (!player) return;  // stays where it was authored
  const glm::vec3 forward = player->transform().forward();
  // Measured from +z toward +x: a forward of (1, 0, 0) gives 90 degrees, and an authored yaw of 30
  // then turns the anchor to 120. The player's pitch and roll are left out, so the anchor stays
  // level.
  const float heading = glm::degrees(std::atan2(forward.x, forward.z));
  transform().SetPosition(player->transform().position());
  transform().SetRotation(glm::angleAxis(glm::radians(heading + authoredYaw_), glm::vec3(0, 1, 0)));
}

}  // namespace ramblast

using ramblast::CutSceneAnchor;
using ramblast::lookAtPlayer;
using ramblast::LoookAtCar;
REGISTER_BEHAVIOUR(lookAtPlayer,
    Field("cam_1", &lookAtPlayer::cam_1),
    Field("cam_2", &lookAtPlayer::cam_2),
    Field("cam_3", &lookAtPlayer::cam_3),
    Field("count", &lookAtPlayer::count))
REGISTER_BEHAVIOUR(LoookAtCar)
REGISTER_BEHAVIOUR(CutSceneAnchor)
