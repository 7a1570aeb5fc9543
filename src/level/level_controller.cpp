/*
 * Picks and spawns the player vehicle when the level template wakes, then publishes the kill
 * target that the win check later compares with the kills. The spawned object goes into
 * GameObjectsContainer, where the fail check reads its hit points. Both checks only answer a
 * question from shared state and change nothing, so the caller has to start the flow.
 */
#include "level/level_controller.h"

#include <string>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "frontend/vehicle_ownership.h"
#include "level/prefabs_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/weapons/damage.h"

namespace ramblast {

void LevelController::Awake() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) {
    rb::log::Error("level '{}': no GameObjectsContainer in the scene, no player vehicle spawned", gameObject()->name);
  } else {
    const auto* vehicles = registry->prefabsContainer ? &registry->prefabsContainer->playerPrefabs : nullptr;
    // Both fallbacks depend on this: without a template for the free vehicle, the stored choice is
    // left as it is.
    const bool freeExists = vehicles && PrefabsContainer::At(*vehicles, kFreeVehicle);
    if (freeExists && !PrefabsContainer::At(*vehicles, PlayerPrefsHandler::PlayerSelected())) {
      // A stored vehicle the game does not have: the free one, which every player owns, drives instead.
      rb::log::Error("level '{}': no player vehicle {}; driving vehicle {} instead", gameObject()->name,
                     PlayerPrefsHandler::PlayerSelected(), kFreeVehicle);
      // This replaces the stored choice itself, so it outlasts the level, and it comes before
      // VehicleToPlay() is asked.
      PlayerPrefsHandler::SetPlayerSelected(kFreeVehicle);
    }
    // A vehicle browsed in the showroom but never bought is not played: the owned one chosen last is.
    int vehicle = VehicleOwnership::VehicleToPlay();
    const rb::Template* tmpl = vehicles ? PrefabsContainer::At(*vehicles, vehicle) : nullptr;
    // Second fallback, for an index from VehicleToPlay() that has no template; unlike the first it
    // changes only this spawn, not the store.
    if (!tmpl && freeExists) {
      tmpl = PrefabsContainer::At(*vehicles, kFreeVehicle);
      vehicle = kFreeVehicle;
    }
    if (!tmpl) {
      rb::log::Error("level '{}': no player vehicle template for vehicle {}", gameObject()->name, vehicle);
    } else {
      const rb::Transform& pose = playerPosition ? playerPosition->transform() : transform();
      // Set only once a template is found, so -1 still means no vehicle and the run summary then
      // reports the stored one.
      spawnedVehicle = vehicle;
      registry->playerGameObject = world().Instantiate(*tmpl, pose.position(), pose.rotation());
    }
  }
  // Runs even when no vehicle could be spawned, since the win check needs the target.
  if (GameStateHandler* state = GameStateHandler::Instance()) state->totalEnimiesToKill = tagetkill;
  if (registry) SetText(registry->ui.targetKillText, std::to_string(tagetkill));
}

// Uses >= so that overshooting still wins: with a target of 5, 4 kills give false, 5 or 6 give
// true. A target of 0 is met at once.
bool LevelController::CheckLevelWinCondition() const {
  const GameStateHandler* state = GameStateHandler::Instance();
  return state && state->enemiesKilled >= state->totalEnimiesToKill && !state->isLevelWinCalledFlag &&
         !state->isLevelFailedCalledFlag;
}

bool LevelController::CheckLevelFailCondition() const {
  const GameStateHandler* state = GameStateHandler::Instance();
  if (!state || state->isLevelWinCalledFlag || state->isLevelFailedCalledFlag) return false;
  const GameObjectsContainer* registry = GameObjectsContainer::Instance();
  const rb::GameObject* player = registry ? registry->playerGameObject.get() : nullptr;
  // Looks on the vehicle object alone, while the registry's Player_Damage_Component() also
  // searches its children. No vehicle or no component counts as not failed.
  const rb::DamageComponent* damage = player ? player->GetComponent<rb::DamageComponent>() : nullptr;
  return damage && damage->HP <= 0;
}

}  // namespace ramblast

using ramblast::LevelController;
REGISTER_BEHAVIOUR(LevelController,
    Field("playerPosition", &LevelController::playerPosition),
    Field("tagetkill", &LevelController::tagetkill))
