/*
 * Ties an action camera and a time-scale hold to the player's presence in a trigger volume.
 * Leaving the volume and being disabled both end in Leave, and slowing_ tells whether there is a
 * hold to give back.
 */
#include "level/cameras/slow_mo.h"

#include "level/cameras/cut_scene_log.h"
#include "level/game_state_handler.h"
#include "level/time_scale_layers.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace ramblast {

rb::Camera* SlowMo::ActionCamera() const { return actionCam ? actionCam->GetComponent<rb::Camera>() : nullptr; }

void SlowMo::Start() {
  if (rb::Camera* camera = ActionCamera()) camera->SetEnabled(false);
}

void SlowMo::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(GameStateHandler::Constants::playerTag)) return;
  if (rb::Camera* camera = ActionCamera()) camera->SetEnabled(true);
  // At the default 0.25 the physics step becomes 0.25 × 0.02 = 0.005 s.
  world().timeScales().Hold(time_layer::kShotsAndZones, this, slowmoValue, slowmoValue * kBaseStep);
  // Another entry while already slowing renews the hold but is not logged again.
  if (!slowing_) CutSceneLog::SlowMotionEntered();
  slowing_ = true;
}

void SlowMo::OnTriggerExit(rb::Collider& other) {
  if (other.CompareTag(GameStateHandler::Constants::playerTag)) Leave();
}

void SlowMo::OnDisable() { Leave(); }

void SlowMo::Leave() {
  if (rb::Camera* camera = ActionCamera()) camera->SetEnabled(false);
  // Disabling the zone after the player has left releases nothing a second time.
  if (!slowing_) return;
  slowing_ = false;
  world().timeScales().Release(time_layer::kShotsAndZones, this);
}

}  // namespace ramblast

using ramblast::SlowMo;
REGISTER_BEHAVIOUR(SlowMo, Field("slowmoValue", &SlowMo::slowmoValue), Field("actionCam", &SlowMo::actionCam))
