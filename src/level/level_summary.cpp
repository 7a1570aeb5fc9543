// The level's fields of the headless run's summary line, in the level scene: the stored mode,
// environment and level, the vehicle spawned (the stored one when no level was built), the kills and kill
// target (null when no level was built), the result flags and the coin balance.
#include <string>

#include <nlohmann/json.hpp>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/run_summary.h"
#include "platform/core/world.h"
#include "platform/store/store_system.h"

namespace ramblast {

namespace {
void AddLevelFields(rb::World& world, nlohmann::json& j) {
  if (world.activeSceneName() != GameStateHandler::Constants::gamePlayName) return;
  if (!rb::StoreSystem::Of(&world)) return;  // a world without a store has no choices to report
  const GameStateHandler* state = GameStateHandler::Instance();
  const GameObjectsContainer* registry = GameObjectsContainer::Instance();
  j["mode"] = PlayerPrefsHandler::SelectedMode();
  j["environment"] = PlayerPrefsHandler::SelectedEnvironment();
  j["level"] = PlayerPrefsHandler::SelectedLevelWRTEnv();
  if (registry && registry->levelController && registry->levelController->spawnedVehicle >= 0)
    j["vehicle"] = registry->levelController->spawnedVehicle;
  else
    j["vehicle"] = PlayerPrefsHandler::PlayerSelected();
  j["kills"] = state ? state->enemiesKilled : 0;
  if (state && registry && registry->levelController) j["target"] = state->totalEnimiesToKill;
  else j["target"] = nullptr;
  j["won"] = state && state->isLevelWinCalledFlag;
  j["failed"] = state && state->isLevelFailedCalledFlag;
  j["coins"] = PlayerPrefsHandler::Coins();
}

[[maybe_unused]] const bool registered = rb::AddSummaryContributor(AddLevelFields);
}  // namespace

}  // namespace ramblast
