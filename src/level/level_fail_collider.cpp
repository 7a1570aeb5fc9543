/*
 * Finds the level controller after a delay and records the player's entry into the trigger, for
 * others to read through playerEntered().
 */
#include "level/level_fail_collider.h"

#include "level/game_objects_container.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace ramblast {

void LevelFailCollider::Start() { Invoke("FindLCRef", kLookupDelay); }

void LevelFailCollider::FindLCRef() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  // The registry's reference comes first; the scene search is used only when that is missing.
  levelController = registry && registry->levelController ? registry->levelController.get()
                                                          : world().FindObjectOfType<LevelController>();
}

void LevelFailCollider::OnTriggerEnter(rb::Collider& other) {
  // Nothing here lowers the flag again, so it stays true after the player leaves the zone.
  if (other.CompareTag(PlayerPrefsHandler::playerTag)) playerEntered_ = true;
}

}  // namespace ramblast

using ramblast::LevelFailCollider;
REGISTER_BEHAVIOUR(LevelFailCollider, Op("FindLCRef", &LevelFailCollider::FindLCRef))
