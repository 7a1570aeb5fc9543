/*
 * Handles a vehicle's entry in two independent parts: the player's arrival wakes the groups and
 * repairs the car at every entry, while the shot depends on distance and on the car's
 * cutSceneFlag. The kind of shot is written to the camera's controller before the camera is shown,
 * because showing it starts the routine that reads those flags.
 */
#include "level/cameras/cut_scene_camera_init.h"

#include <glm/geometric.hpp>

#include "enemies/ai_group.h"
#include "enemies/enemies_shoot.h"
#include "level/cameras/cut_scene_camera_controller.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/render/look_at_constraint.h"
#include "platform/vehicle/car_controller.h"

namespace ramblast {

void CutSceneCameraInit::OnTriggerEnter(rb::Collider& other) {
  rb::CarController* car = other.GetComponentInParent<rb::CarController>();
  if (!car) return;
  rb::GameObject* vehicle = car->gameObject();
  const bool player = vehicle->CompareTag(GameStateHandler::Constants::playerTag);
  if (player) {
    for (const auto& group : EnemyInstantiatorToEnable)
      if (group) group->gameObject()->SetActive(true);
    car->RequestRepair();
  }

  // Measured to the entering collider, not to the vehicle's root.
  const float distance = glm::distance(transform().position(), other.transform().position());
  if (distance >= kShotDistance || car->cutSceneFlag) return;
  auto* shot = cameraObject ? cameraObject->GetComponent<CutSceneCameraController>() : nullptr;
  if (!shot) {
    rb::log::Warn("cut-scene zone '{}' has no shot camera", gameObject()->Path());
    return;
  }
  if (player) {
    shot->isPlayer = true;
    shot->isBoss = shot->isFirstEnemy = false;
  } else {
    const EnemiesShoot* marks = vehicle->GetComponentInChildren<EnemiesShoot>(true);
    shot->isPlayer = false;
    shot->isBoss = marks && marks->isBoss;
    // A boss mark wins over a first-enemy mark. With no EnemiesShoot both are false, and the shot
    // is an inset.
    shot->isFirstEnemy = !shot->isBoss && marks && marks->isFirstEnemy;
    if (shot->isBoss)
      if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) SetShown(registry->ui.bossComingBar, true);
  }
  // Set only once a shot camera has been found, so a zone without one does not use up the
  // vehicle's single shot.
  car->cutSceneFlag = true;
  rb::log::Info("cut-scene shot of '{}' ({})", vehicle->name,
                shot->isPlayer ? "the player, full screen" : shot->isBoss ? "a boss, full screen"
                : shot->isFirstEnemy ? "the first enemy, full screen" : "inset");
  // A shot still running on this camera belonged to someone else: this entry starts one of its own.
  if (cameraObject->activeSelf()) cameraObject->SetActive(false);
  // Depends on the hiding above: OnEnable starts the new shot only when the object goes from
  // hidden to shown.
  cameraObject->SetActive(true);
  if (shot->lookAtConstraint) shot->lookAtConstraint->SetSource(0, rb::ConstraintSource(&other.transform(), 1.0f));
}

}  // namespace ramblast

using ramblast::CutSceneCameraInit;
REGISTER_BEHAVIOUR(CutSceneCameraInit,
    Field("cameraObject", &CutSceneCameraInit::cameraObject),
    Field("EnemyInstantiatorToEnable", &CutSceneCameraInit::EnemyInstantiatorToEnable))
