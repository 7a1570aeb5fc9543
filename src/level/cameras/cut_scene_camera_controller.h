#pragma once
// One cut-scene shot, played by the camera of a cut-scene zone each time the zone shows it (see
// cut_scene_camera_init.h). The zone says whose shot it is; the shot takes the whole screen in slow motion
// for the player, a boss or the first enemy, and a small inset at the top of the screen for anyone else:
//
//   full screen (0, 0, 1, 1)           time scale 0.2, physics step 0.004 s; 0.8 s later full speed, hidden
//   inset (0.375, 0.6, 0.25, 0.25)     time scale 0.8, physics step 0.016 s; 1 s later full speed, 2 s more
//                                      in the inset, then hidden
//
// An inset shot shows its frame (insetFrame, a border drawn round the inset on a canvas of the camera's
// own) while it is on screen. The waits are game time, so the player's shot lasts 4 real seconds. The slow motion is a request of the
// shot's own (time_scale_layers.h), let go of when the shot ends or is cut short (its object hidden), so a
// pause, an offer or a result over it keeps its speed, and a slow-motion zone under it keeps the zone's.
//
//   { "type": "CutSceneCameraController", "lookAtConstraint": "/Shot Camera", "insetFrame": "/Shot Camera/Frame" }
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/camera.h"

namespace rb {
class LookAtConstraint;
}

namespace ramblast {

class CutSceneCameraController : public rb::Behaviour {
 public:
  static constexpr rb::ViewportRect kFullScreen{0, 0, 1, 1};
  static constexpr rb::ViewportRect kPictureInPicture{0.375f, 0.6f, 0.25f, 0.25f};
  static constexpr float kFullScreenScale = 0.2f, kFullScreenStep = 0.004f, kFullScreenWait = 0.8f;
  static constexpr float kInsetScale = 0.8f, kInsetStep = 0.016f, kInsetWait = 1.0f, kInsetLinger = 2.0f;

  rb::Ref<rb::Camera> _camera;                     // the camera on the look-at constraint's object
  rb::Ref<rb::LookAtConstraint> lookAtConstraint;  // aims the camera; the zone sets its source 0
  bool isPlayer = false;
  bool isFirstEnemy = false;
  bool isBoss = false;
  rb::Ref<rb::GameObject> insetFrame;              // shown round an inset shot

  bool fullScreen() const { return isPlayer || isFirstEnemy || isBoss; }
  // Whether a shot is running and still holds its slow motion.
  bool slowing() const { return slowing_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  rb::Routine Shot();
  void Slow(float scale, float step);
  void FullSpeed();

  bool slowing_ = false;
};

}  // namespace ramblast
