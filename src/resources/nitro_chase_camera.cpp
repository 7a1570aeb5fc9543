/*
 * Applies the nitro boost from the camera's frame hook, then sets the view the camera aims for.
 * Three cars are consulted and need not be the same: the registry's player supplies the gauge, the
 * active player gets the throttle, and the followed car is pushed and measured.
 */
#include "resources/nitro_chase_camera.h"

#include <algorithm>
#include <cmath>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "platform/core/registry.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"

namespace ramblast {

float ClampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void NitroChaseCamera::AfterThirdPersonUpdate() {
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::CarController* player = registry ? registry->Player_CarController_Component() : nullptr;
  rb::ParticleEffect* lines = registry ? registry->ui.CameraParticle.get() : nullptr;
  rb::CarController* car = followed();
  const float kmh = car ? std::abs(car->speed()) : 0.0f;

  if (state && state->isNosAvailable && player && player->nitroGauge > 5.0f) {
    if (lines) lines->Play();  // already playing: it goes on
    if (rb::CarController* active = rb::CarController::ActivePlayer()) active->controls.throttle = 1.0f;
    rb::RigidBody* body = car ? car->body() : nullptr;
    if (body && body->speed() < kNitroTopSpeed) {
      body->AddForce(car->transform().forward() * kNitroPush);
      // At 35 km/h t is 0.5, halfway from the minimum to the maximum + 15; from 70 km/h on the
      // view stays at its widest.
      targetFieldOfView = ClampedLerp(minimumFieldOfView, maximumFieldOfView + kNitroExtraView, kmh / kNitroViewSpeed);
    }
    // Leaving here keeps the normal view and the Stop below from undoing the boost. At 50 m/s or
    // more the view target keeps its last value.
    return;
  }
  targetFieldOfView = ClampedLerp(minimumFieldOfView, maximumFieldOfView, kmh / kNormalViewSpeed);
  if (lines) lines->Stop();
}

}  // namespace ramblast

using ramblast::NitroChaseCamera;
REGISTER_BEHAVIOUR(NitroChaseCamera, Extends<rb::ChaseCamera>())
