/*
 * Drives two trigger props. The parachute looks up a car once at start and reads its speed only at
 * the moment of entry, so closing needs no car at all. The other prop schedules its own hiding
 * through a call made by name.
 */
#include "resources/level_props.h"

#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/car_controller.h"

namespace ramblast {

// The speed read is the vehicle's own: the car this handle sits on (or above), else the first car found.
void ParachuteHandle::Start() {
  if (parachuteAnim) parachuteAnim->SetActive(false);
  speedCheck = GetComponentInParent<rb::CarController>();
  if (!speedCheck) speedCheck = world().FindObjectOfType<rb::CarController>();
}

void ParachuteHandle::OnTriggerEnter(rb::Collider& other) {
  if (!other.gameObject()->CompareTag(kZoneTag)) return;
  rb::CarController* car = speedCheck.get();
  // The speed is compared with its sign: 50 opens the parachute, while 49.9 or a negative reading
  // does not.
  if (car && car->speed() >= kOpeningSpeed && parachuteAnim) parachuteAnim->SetActive(true);
}

void ParachuteHandle::OnTriggerExit(rb::Collider& other) {
  if (other.gameObject()->CompareTag(kZoneTag) && parachuteAnim) parachuteAnim->SetActive(false);
}

void PickObjectOff::OnTriggerEnter(rb::Collider& other) {
  // The text must match the name registered with Op below, through which the deferred call finds
  // the method.
  if (other.CompareTag(PlayerPrefsHandler::playerTag)) Invoke("wait", kDelay);
}

void PickObjectOff::wait() { gameObject()->SetActive(false); }

}  // namespace ramblast

using ramblast::ParachuteHandle;
using ramblast::PickObjectOff;
REGISTER_BEHAVIOUR(ParachuteHandle,
    Field("parachuteAnim", &ParachuteHandle::parachuteAnim),
    Field("speedCheck", &ParachuteHandle::speedCheck))
REGISTER_BEHAVIOUR(PickObjectOff, Op("wait", &PickObjectOff::wait))
