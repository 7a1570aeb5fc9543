/*
 * Pushes the tagged car while the button is held and sets the chase camera's target view. The car
 * and camera are looked up once in Start, and each step that needs one is skipped when it is
 * absent. The held flag is this behaviour's own, separate from the one in GameStateHandler.
 */
#include "resources/nos_handler.h"

#include <cmath>

#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "resources/nitro_chase_camera.h"

namespace ramblast {

void NosHandler::Start() {
  playerCar = world().FindWithTag(PlayerPrefsHandler::playerTag);
  chaseCamera = world().FindObjectOfType<rb::ChaseCamera>();
}

// Takes the magnitude, so reversing widens the view as driving forwards does. Without a car or
// controller it gives 0, which puts the view at its minimum.
float NosHandler::CarSpeed() const {
  rb::GameObject* car = playerCar.get();
  rb::CarController* controller = car ? car->GetComponent<rb::CarController>() : nullptr;
  return controller ? std::abs(controller->speed()) : 0.0f;
}

void NosHandler::Update() {
  rb::GameObject* car = playerCar.get();
  if (!isNosAvailable || !car) return;
  rb::RigidBody* body = car->GetComponent<rb::RigidBody>();
  // The limit tests the body's speed in m/s, whereas the view below uses the controller's km/h.
  if (!body || body->speed() >= maxVelocity) return;
  body->AddForce(car->transform().forward() * value);
  if (rb::ChaseCamera* cam = chaseCamera.get())
    cam->targetFieldOfView = ClampedLerp(cam->minimumFieldOfView,
                                         cam->maximumFieldOfView + NitroChaseCamera::kNitroExtraView,
                                         CarSpeed() / NitroChaseCamera::kNitroViewSpeed);
}

void NosHandler::pointerDown() { isNosAvailable = true; }

// Sets the view once here, because Update stops touching it as soon as the flag drops. At 75 km/h
// the target lies halfway between minimum and maximum.
void NosHandler::pointerUp() {
  isNosAvailable = false;
  if (rb::ChaseCamera* cam = chaseCamera.get())
    cam->targetFieldOfView =
        ClampedLerp(cam->minimumFieldOfView, cam->maximumFieldOfView, CarSpeed() / NitroChaseCamera::kNormalViewSpeed);
}

}  // namespace ramblast

using ramblast::NosHandler;
REGISTER_BEHAVIOUR(NosHandler,
    Field("value", &NosHandler::value),
    Field("maxVelocity", &NosHandler::maxVelocity),
    Op("pointerDown", &NosHandler::pointerDown),
    Op("pointerUp", &NosHandler::pointerUp))
