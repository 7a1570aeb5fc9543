#pragma once
// The damage component of the game's vehicles, player and enemy alike: the weapon package's hit points
// and death handling, with the level's consequences of a death (the death hook):
//   - the player vehicle's death fails the level, when the fail condition holds;
//   - an enemy's death plays "EnemyKilled" where it died, raises the enemy's death event (its
//     EnemyDeathEvent, level_hooks.h) and counts the kill;
//   - any other tag: nothing.
// The package's own handling goes on afterwards (debris, its death event, removal of the object).
#include "platform/weapons/damage.h"

namespace ramblast {

class VehicleDamage : public rb::DamageComponent {
 protected:
  void OnDying() override;
};

}  // namespace ramblast
