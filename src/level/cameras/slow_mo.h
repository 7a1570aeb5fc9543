#pragma once
// A slow-motion zone: a trigger volume with an action camera of its own. While the player's vehicle is
// inside, the action camera shows and the game runs at `slowmoValue` with the physics step slowed alike
// (time scale × 0.02 s), so a jump over a ramp plays out in slow motion. The slow motion is the zone's own
// request (time_scale_layers.h): a result or a pause over it keeps its speed when the player leaves, and a
// shot that starts and ends inside it leaves the zone's speed in place. Hiding the zone lets go of it too.
//
//   { "type": "SlowMo", "slowmoValue": 0.25, "actionCam": "/Level/Jump Zone/Action Camera" }
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {
class Camera;
}

namespace ramblast {

class SlowMo : public rb::Behaviour {
 public:
  static constexpr float kBaseStep = 0.02f;  // the physics step at full speed

  float slowmoValue = 0.25f;
  rb::Ref<rb::GameObject> actionCam;

  bool slowing() const { return slowing_; }

  void Start() override;
  void OnTriggerEnter(rb::Collider& other) override;
  void OnTriggerExit(rb::Collider& other) override;
  void OnDisable() override;

 private:
  rb::Camera* ActionCamera() const;
  void Leave();

  bool slowing_ = false;
};

}  // namespace ramblast
