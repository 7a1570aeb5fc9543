/*
 * Publishes the scene's shared object registry and finds the player vehicle's components on
 * demand. Each lookup answers from its stored reference while that still resolves, and otherwise
 * searches playerGameObject and stores the result. They all depend on playerGameObject, which
 * LevelController::Awake sets when it spawns the vehicle; before that they answer null.
 */
#include "level/game_objects_container.h"

#include "level/game_controller.h"
#include "level/level_controller.h"
#include "level/prefabs_container.h"
#include "platform/core/registry.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

namespace ramblast {

void GameObjectsContainer::Awake() { Register(this, rb::Duplicates::DestroyNewcomerObject); }

rb::CarController* GameObjectsContainer::Player_CarController_Component() {
  if (auto* cached = player_CarController_Component.get()) return cached;
  // A miss is stored as null, which the test above treats as no cache, so a call made before the
  // vehicle exists does not stop a later one from finding it.
  auto* found = playerGameObject ? playerGameObject->GetComponent<rb::CarController>() : nullptr;
  player_CarController_Component = found;
  return found;
}

rb::WeaponController* GameObjectsContainer::Player_WeaponController_Component() {
  if (auto* cached = _player_WeaponController_Component.get()) return cached;
  auto* found = playerGameObject ? playerGameObject->GetComponentInChildren<rb::WeaponController>(true) : nullptr;
  _player_WeaponController_Component = found;
  return found;
}

rb::DamageComponent* GameObjectsContainer::Player_Damage_Component() {
  if (auto* cached = _player_Damage_Component.get()) return cached;
  auto* found = playerGameObject ? playerGameObject->GetComponentInChildren<rb::DamageComponent>(true) : nullptr;
  _player_Damage_Component = found;
  return found;
}

}  // namespace ramblast

using ramblast::GameObjectsContainer;
// Only references authored with the scene are listed; the level controller, the player vehicle,
// the enemy list and the component caches are filled while the level runs.
REGISTER_BEHAVIOUR(GameObjectsContainer,
    Field("ui", &GameObjectsContainer::ui),
    Field("gameController", &GameObjectsContainer::gameController),
    Field("gameObjectsToDisableInFreeMode", &GameObjectsContainer::gameObjectsToDisableInFreeMode),
    Field("environment", &GameObjectsContainer::environment),
    Field("prefabsContainer", &GameObjectsContainer::prefabsContainer),
    Field("chaseCamera", &GameObjectsContainer::chaseCamera),
    Field("cutScenesGamesObjects", &GameObjectsContainer::cutScenesGamesObjects),
    Field("CoinsModeCoins", &GameObjectsContainer::CoinsModeCoins))
