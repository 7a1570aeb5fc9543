#pragma once
// Level furniture of the enemies' side.
//
// InstantiateObjects (on a trap's trigger volume): when the player drives in, it launches its projectile
// from the trap's position and rotation along the trap's forward axis at `speed`.
//
// Waypoint (on the path markers of a level): the markers are seen only while the level is edited; in play
// a marker hides its own renderer before its first frame.
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"

namespace ramblast {

class InstantiateObjects : public rb::Behaviour {
 public:
  rb::TemplateRef projectile;  // a template with a rigid body
  float speed = 0;

  void Awake() override;
  void OnTriggerEnter(rb::Collider& other) override;
  rb::GameObject* lastLaunched() const { return lastLaunched_.get(); }

 private:
  rb::Ref<rb::GameObject> lastLaunched_;
};

class Waypoint : public rb::Behaviour {
 public:
  void Start() override;
};

}  // namespace ramblast
