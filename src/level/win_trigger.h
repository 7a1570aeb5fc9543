#pragma once
// A finish line (trigger volume). Two seconds after the level starts it finds the chase camera and hides
// the finish camera; when the player vehicle drives in, the chase camera goes, the finish camera shows,
// and half a second later the vehicle's body turns kinematic so that it stays where it is. It starts no
// flow of its own.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {
class ChaseCamera;
class RigidBody;
}  // namespace rb

namespace ramblast {

class WinTrigger : public rb::Behaviour {
 public:
  static constexpr float kLookupDelay = 2.0f;
  static constexpr float kStopDelay = 0.5f;

  rb::Ref<rb::ChaseCamera> chaseCamera;  // found by FindChaseCamera
  rb::Ref<rb::GameObject> rotatorCamera; // the finish camera

  void Start() override;
  void FindChaseCamera();
  void OnTriggerEnter(rb::Collider& other) override;
  void StopPlayerVehicle();

 private:
  rb::Ref<rb::RigidBody> enteredBody_;
};

}  // namespace ramblast
