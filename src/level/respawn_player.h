#pragma once
// Checkpoints: the player vehicle's RespawnPlayer stores the pose of every checkpoint (a trigger volume
// tagged "Respawn") it drives through, and puts the vehicle back there when asked. The pose lives in the
// store ("posX", "posY", "posZ", "rotX", "rotY", "rotZ"), for no level in particular, and is never cleared.
//
// PlayerDead marks the player vehicle for the AI groups: Instance() is the one that last became active.
#include "platform/core/behaviour.h"
#include "platform/core/singleton.h"

namespace ramblast {

class RespawnPlayer : public rb::Behaviour, public rb::Singleton<RespawnPlayer> {
 public:
  static constexpr const char* kCheckpointTag = "Respawn";

  // A second RespawnPlayer destroys its own object at once.
  void Awake() override;
  void OnTriggerEnter(rb::Collider& other) override;
  // Moves this object to the stored checkpoint pose (the origin, unturned, when none was ever stored).
  void PlayerNewPosision();
};

class PlayerDead : public rb::Behaviour {
 public:
  static PlayerDead* Instance();
  void OnEnable() override;
};

}  // namespace ramblast
