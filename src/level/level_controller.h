#pragma once
// The root behaviour of every level template. When the template instance is created it spawns the chosen
// player vehicle at its spawn pose and publishes the level's kill target; it also holds the win and fail
// conditions of the level. A stored vehicle the game has no template for falls back to the free vehicle 0.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ramblast {

class LevelController : public rb::Behaviour {
 public:
  static constexpr int32_t kFreeVehicle = 0;  // owned by every player

  rb::Ref<rb::GameObject> playerPosition;  // spawn pose of the player vehicle (an object of the template)
  int32_t tagetkill = 0;                   // kill target of the level
  int32_t spawnedVehicle = -1;             // index of the player vehicle spawned (-1: none)

  // Spawns the player vehicle, sets the kill target and shows it.
  void Awake() override;

  // Kills have reached the target and no flow has begun.
  bool CheckLevelWinCondition() const;
  // No flow has begun and the damage component on the player vehicle itself has no hit points left.
  bool CheckLevelFailCondition() const;
};

}  // namespace ramblast
