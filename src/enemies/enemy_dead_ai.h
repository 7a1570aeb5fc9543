#pragma once
// The death event of an enemy vehicle. The damage component's death hook raises it (the level's
// EnemyDeathEvent) when the enemy dies; its listeners run in the order they were added: first the
// AI group that spawned the enemy (added at spawn), then Death() (added before the enemy's first frame),
// which takes the enemy off the level's live enemy list.
#include "level/level_hooks.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_event.h"

namespace ramblast {

class EnemyDeadAI : public rb::Behaviour, public EnemyDeathEvent {
 public:
  rb::GameEvent OnDead;  // content may bind reactions; code adds listeners

  // Subscribes Death() to OnDead (once).
  void Start() override;
  // Removes this enemy's object from the live enemy list.
  void Death();
  // Raises OnDead (also the operation "RaiseOnDead" for content).
  void RaiseOnDead() override;

 private:
  bool subscribed_ = false;
};

}  // namespace ramblast
