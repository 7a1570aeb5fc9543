/*
 * Plays a shot as a routine that starts when the object is shown and hides the object at its end.
 * Slow takes the time-scale hold and FullSpeed drops it, with slowing_ recording whether one is
 * held, so both the routine and OnDisable may ask for the release. The flags behind fullScreen()
 * must be set before the object is shown.
 */
#include "level/cameras/cut_scene_camera_controller.h"

#include "level/cameras/cut_scene_log.h"
#include "level/time_scale_layers.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/render/look_at_constraint.h"

namespace ramblast {

void CutSceneCameraController::OnEnable() {
  // Looked up at each showing, replacing whatever content put in _camera.
  _camera = lookAtConstraint ? lookAtConstraint->GetComponent<rb::Camera>() : nullptr;
  StartRoutine(Shot());
}

// Hidden before its end (a zone starting another shot on this camera, the level leaving): the game gets
// its speed back from this shot at once.
void CutSceneCameraController::OnDisable() {
  FullSpeed();
  if (insetFrame) insetFrame->SetActive(false);
}

rb::Routine CutSceneCameraController::Shot() {
  if (insetFrame) insetFrame->SetActive(!fullScreen());
  if (fullScreen()) {
    if (_camera) _camera->SetRect(kFullScreen);
    Slow(kFullScreenScale, kFullScreenStep);
    CutSceneLog::ShotStarted(true);
    co_await rb::WaitForSeconds(kFullScreenWait);
    FullSpeed();
    // The hold is already gone here, so the FullSpeed in OnDisable returns at once.
    gameObject()->SetActive(false);
  } else {
    if (_camera) _camera->SetRect(kPictureInPicture);
    Slow(kInsetScale, kInsetStep);
    CutSceneLog::ShotStarted(false);
    // At scale 0.8 this lasts 1.25 real seconds, unless another request sets the speed.
    co_await rb::WaitForSeconds(kInsetWait);
    FullSpeed();
    co_await rb::WaitForSeconds(kInsetLinger);
    gameObject()->SetActive(false);
  }
}

void CutSceneCameraController::Slow(float scale, float step) {
  world().timeScales().Hold(time_layer::kShotsAndZones, this, scale, step);
  slowing_ = true;
}

void CutSceneCameraController::FullSpeed() {
  if (!slowing_) return;
  slowing_ = false;
  world().timeScales().Release(time_layer::kShotsAndZones, this);
}

}  // namespace ramblast

using ramblast::CutSceneCameraController;
REGISTER_BEHAVIOUR(CutSceneCameraController,
    Field("_camera", &CutSceneCameraController::_camera),
    Field("lookAtConstraint", &CutSceneCameraController::lookAtConstraint),
    Field("isPlayer", &CutSceneCameraController::isPlayer),
    Field("isFirstEnemy", &CutSceneCameraController::isFirstEnemy),
    Field("isBoss", &CutSceneCameraController::isBoss),
    Field("insetFrame", &CutSceneCameraController::insetFrame))
