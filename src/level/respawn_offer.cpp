#include "level/respawn_offer.h"

#include <glm/geometric.hpp>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/ui_objects_container.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/height_field_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/car_controller.h"

namespace ramblast {

namespace {
constexpr float kUprightY = 0.35f;       // the car's up axis this high: still on its wheels (or nearly)
constexpr float kFreeSpeed = 12.0f;      // km/h: driving again
constexpr float kTryingInput = 0.2f;     // throttle or brake held at least this much
constexpr float kGroundProbe = 60.0f;    // how far up and down the ground is looked for
constexpr float kProbeLift = 1.0f;       // the ray for scenery starts this far above the car
constexpr float kProbeSlack = 0.01f;     // more than a hit's rounding above the ray's start
constexpr float kStillSpeed = 3.0f;      // km/h: below this a car is not getting anywhere
constexpr float kFightDistance = 15.0f;  // an enemy this close: the car is in a fight

bool Shown(const rb::Ref<rb::GameObject>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void RespawnOffer::Update() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  GameStateHandler* state = GameStateHandler::Instance();
  if (!registry || !panels || !panels->respawnPanel || !registry->playerGameObject) return;
  if (state && (state->isLevelWinCalledFlag || state->isLevelFailedCalledFlag || state->recoveryHealthPanelPopUpFlag))
    return;
  if (Shown(panels->pausePanel)) return;
  rb::CarController* car = registry->Player_CarController_Component();
  if (!car) return;
  const rb::Transform& t = car->transform();
  const glm::vec3 here = t.position();
  const float dt = time().deltaTime();

  flipped_ = t.up().y < kUprightY ? flipped_ + dt : 0.0f;
  const bool trying = car->controls.throttle > kTryingInput || car->controls.brake > kTryingInput;
  // Held by enemy cars is a fight, not a trap: only a car alone counts as stuck.
  bool fighting = false;
  for (const auto& e : registry->enemiesCarContainer)
    if (e && e->activeInHierarchy() && glm::distance(e->transform().position(), here) < kFightDistance) fighting = true;
  if (!trying || fighting || car->speed() > kStillSpeed || glm::distance(here, heldAt_) > stuckDistance) {
    stuck_ = 0;
    heldAt_ = here;
  } else {
    stuck_ += dt;
  }
  // Ground under the car: the terrain, or any scenery below it (a bridge, a roof). Scenery is looked for from
  // just above the car, so over the terrain it could only raise the ground to less than lostDepth above the
  // car: it decides nothing there, and the ray is cast only off the terrain.
  std::optional<float> ground = rb::TerrainHeightAt(world(), here);
  rb::PhysicsSystem& physics = rb::Physics(world());
  if (ground && lostDepth > kProbeLift + kProbeSlack) {
    physics.Sync();  // as the ray would have: the physics world is brought up to date at the same moment
  } else if (auto hit = physics.Raycast(here + glm::vec3(0, kProbeLift, 0), {0, -1, 0}, kGroundProbe)) {
    if (!hit->transform().IsChildOf(&t)) ground = ground ? std::max(*ground, hit->point.y) : hit->point.y;
  }
  const bool lost = !ground || here.y < *ground - lostDepth;

  const bool showing = Shown(panels->respawnPanel);
  if (!showing) reason_ = "";  // closed by its button, or never up
  if (lost) Show("lost");
  else if (flipped_ >= flippedSeconds) Show("flipped");
  else if (stuck_ >= stuckSeconds) Show("stuck");
  else if (showing && *reason_ && t.up().y >= kUprightY && car->speed() > kFreeSpeed) Hide();
}

void RespawnOffer::Show(const char* why) {
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  if (!panels || Shown(panels->respawnPanel)) return;
  rb::log::Info("respawn offered: the car is {}", why);
  reason_ = why;
  panels->respawnPanel->SetActive(true);
}

void RespawnOffer::Hide() {
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  if (panels && panels->respawnPanel) panels->respawnPanel->SetActive(false);
  reason_ = "";
  flipped_ = stuck_ = 0;
}

}  // namespace ramblast

using ramblast::RespawnOffer;
REGISTER_BEHAVIOUR(RespawnOffer,
    Field("flippedSeconds", &RespawnOffer::flippedSeconds),
    Field("stuckSeconds", &RespawnOffer::stuckSeconds),
    Field("stuckDistance", &RespawnOffer::stuckDistance),
    Field("lostDepth", &RespawnOffer::lostDepth))
