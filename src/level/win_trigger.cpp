/*
 * Swaps the chase camera for the finish camera when an object with the player's tag enters, then
 * freezes its body through a delayed call. The lookup begun in Start supplies the chase camera;
 * while none is known, switching it off is skipped.
 */
#include "level/win_trigger.h"

#include "level/game_objects_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/chase_camera.h"

namespace ramblast {

void WinTrigger::Start() { Invoke("FindChaseCamera", kLookupDelay); }

void WinTrigger::FindChaseCamera() {
  chaseCamera = world().FindObjectOfType<rb::ChaseCamera>();
  SetShown(rotatorCamera, false);
}

void WinTrigger::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(PlayerPrefsHandler::playerTag)) return;
  if (chaseCamera) chaseCamera->gameObject()->SetActive(false);
  SetShown(rotatorCamera, true);
  // Remembered in a field because the delayed call takes no arguments.
  enteredBody_ = other.attachedRigidbody();
  Invoke("StopPlayerVehicle", kStopDelay);
}

void WinTrigger::StopPlayerVehicle() {
  rb::RigidBody* body = enteredBody_.get();
  // Without a body from the collider, the registered player object's own is used.
  if (!body)
    if (GameObjectsContainer* registry = GameObjectsContainer::Instance(); registry && registry->playerGameObject)
      body = registry->playerGameObject->GetComponent<rb::RigidBody>();
  if (body) body->isKinematic = true;
}

}  // namespace ramblast

using ramblast::WinTrigger;
// Invoke names these two operations, so the strings must match those in Start and OnTriggerEnter.
REGISTER_BEHAVIOUR(WinTrigger,
    Field("rotatorCamera", &WinTrigger::rotatorCamera),
    Op("FindChaseCamera", &WinTrigger::FindChaseCamera),
    Op("StopPlayerVehicle", &WinTrigger::StopPlayerVehicle))
