#pragma once
// A fail zone (trigger volume). Two seconds after the level starts it looks up the level's controller and
// keeps it; on entry it recognises the player vehicle. It starts no flow of its own.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ramblast {

class LevelController;

class LevelFailCollider : public rb::Behaviour {
 public:
  static constexpr float kLookupDelay = 2.0f;

  rb::Ref<LevelController> levelController;  // found by FindLCRef

  void Start() override;
  void FindLCRef();
  void OnTriggerEnter(rb::Collider& other) override;
  // Whether the player vehicle has entered the zone.
  bool playerEntered() const { return playerEntered_; }

 private:
  bool playerEntered_ = false;
};

}  // namespace ramblast
