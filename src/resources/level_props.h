#pragma once
// Trigger props of the levels that are not supplies.
//
// ParachuteHandle (on the player's vehicle): the parachute opens when the vehicle enters a zone tagged
// "Paachute" at 50 km/h or more, and closes when it leaves the zone, whatever the speed. Speeding up
// inside the zone does not open it.
//
// PickObjectOff: touched by the player's vehicle, the prop hides itself 2 s later.
#include "platform/core/behaviour.h"

namespace rb {
class CarController;
}

namespace ramblast {

class ParachuteHandle : public rb::Behaviour {
 public:
  static constexpr const char* kZoneTag = "Paachute";
  static constexpr float kOpeningSpeed = 50.0f;  // the car controller's speed, km/h

  rb::Ref<rb::GameObject> parachuteAnim;   // the opened parachute with its animation
  rb::Ref<rb::CarController> speedCheck;   // whose speed is read

  void Start() override;
  void OnTriggerEnter(rb::Collider& other) override;
  void OnTriggerExit(rb::Collider& other) override;
};

class PickObjectOff : public rb::Behaviour {
 public:
  static constexpr float kDelay = 2.0f;
  void OnTriggerEnter(rb::Collider& other) override;
  void wait();
};

}  // namespace ramblast
