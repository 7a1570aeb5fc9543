/*
 * Sorts a vehicle's death by the tag of the dying object and passes it on to the level. The
 * registry and the controllers it holds may be absent; the steps that need them are then skipped.
 */
#include "level/vehicle_damage.h"

#include "level/game_controller.h"
#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "level/level_hooks.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"

namespace ramblast {

void VehicleDamage::OnDying() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  GameController* controller = registry ? registry->gameController.get() : nullptr;
  rb::GameObject* dying = gameObject();
  if (dying->CompareTag(PlayerPrefsHandler::playerTag)) {
    LevelController* level = registry ? registry->levelController.get() : nullptr;
    if (level && level->CheckLevelFailCondition() && controller) controller->LevelFail();
  } else if (dying->CompareTag(PlayerPrefsHandler::enemyTag)) {
    // Sound and hook do not need the registry, so they also run without a controller; only the
    // kill count depends on one.
    PlaySfxAt("EnemyKilled", transform().position());
    CallHook(*dying, &EnemyDeathEvent::RaiseOnDead);
    if (controller) controller->EnemyKilled();
  }
}

}  // namespace ramblast

using ramblast::VehicleDamage;
REGISTER_BEHAVIOUR(VehicleDamage, Extends<rb::DamageComponent>())
