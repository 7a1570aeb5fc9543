// The game controller: registration, the level bootstrap, kills and coins.
#include "level/game_controller.h"

#include <algorithm>
#include <string>

#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "level/level_hooks.h"
#include "level/level_type.h"
#include "level/prefabs_container.h"
#include "level/ui_objects_container.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
constexpr const char* kBareControllerName = "GameController (no level)";
constexpr const char* kLevelMusic = "GamePlay";
}  // namespace

// The registered controller; with none, a bare controller kept hidden among the objects that survive scene
// changes of this world. It is never registered itself, so the level scene's own controller still
// registers when the scene loads.
GameController* GameController::Instance() {
  if (GameController* c = registered()) return c;
  rb::World* world = rb::World::Current();
  if (!world) return nullptr;
  for (const auto& root : world->persistentScene().roots())
    if (!root->destroyed() && root->name == kBareControllerName)
      if (auto* bare = root->GetComponent<GameController>()) return bare;
  rb::GameObject* holder = world->CreateObject(kBareControllerName);
  holder->SetActive(false);  // its behaviour never wakes: no bootstrap, no music
  world->DontDestroyOnLoad(holder);
  return holder->AddComponent<GameController>();
}

void GameController::Awake() {
  Register(this, rb::Duplicates::DestroyNewcomerBehaviour);
  PlayMusic(kLevelMusic);
}

void GameController::OnEnable() {
  if (bootstrapped_ || registered() != this) return;  // a duplicate builds no second level
  bootstrapped_ = true;
  Bootstrap();
}

// Builds the level of the stored mode and environment. The template's LevelController spawns the player
// vehicle and publishes the kill target while it is being instantiated, before this goes on.
void GameController::Bootstrap() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) {
    rb::log::Error("the level scene has no GameObjectsContainer: no level is built");
    return;
  }
  const PrefabsContainer* prefabs = registry->prefabsContainer.get();
  auto build = [&](const rb::Template* tmpl, const std::string& what) {
    if (!tmpl) {
      rb::log::Error("no level template for {}", what);
      return false;
    }
    const std::string path = tmpl->path();
    rb::GameObject* level = world().Instantiate(*tmpl);
    world().content().Forget(path);  // one level per scene: nothing more is made from its template
    registry->levelController = level->GetComponent<LevelController>();
    if (!registry->levelController) rb::log::Error("the level template for {} has no LevelController", what);
    return true;
  };

  const int mode = PlayerPrefsHandler::SelectedMode();
  const int storedEnv = PlayerPrefsHandler::SelectedEnvironment();
  const bool levelMode = mode >= 0 && mode <= static_cast<int>(LevelType::CashMode) &&
                         static_cast<LevelType>(mode) != LevelType::FreeMode;
  if (mode < 0 || mode > static_cast<int>(LevelType::CashMode)) {
    // Nothing sensible to build: the player is told and taken back to choose again.
    PlayerPrefsHandler::SetSelectedMode(0);
    CannotPlay("The saved game mode (" + std::to_string(mode) + ") does not exist.");
  } else if (levelMode && !IsEnvironment(storedEnv)) {
    PlayerPrefsHandler::SetSelectedEnvironment(0);
    CannotPlay("The saved environment (" + std::to_string(storedEnv) + ") does not exist.");
  }
  switch (static_cast<LevelType>(mode)) {
    case LevelType::ArcadeMode:
    case LevelType::CashMode: {
      const int env = storedEnv;
      if (!IsEnvironment(env)) break;
      const auto* list = prefabs ? prefabs->LevelsOfEnvironment(env) : nullptr;
      if (list) FallBackToAPlayableLevel(env, static_cast<int>(list->size()));
      const int level = PlayerPrefsHandler::SelectedLevelWRTEnv();
      if (!build(list ? PrefabsContainer::At(*list, level) : nullptr,
                 "environment " + std::to_string(env) + ", level " + std::to_string(level)))
        CannotPlay("Level " + std::to_string(level + 1) + " of environment " + std::to_string(env + 1) +
                   " cannot be built.");
      if (static_cast<LevelType>(mode) == LevelType::CashMode && env < static_cast<int>(registry->CoinsModeCoins.size()))
        SetShown(registry->CoinsModeCoins[static_cast<size_t>(env)], true);
      StartCutScene(env);
      break;
    }
    case LevelType::SurvivalMode: {
      const int env = storedEnv;
      if (!IsEnvironment(env)) break;
      if (!build(prefabs ? PrefabsContainer::At(prefabs->survivalModeLevels, env) : nullptr,
                 "survival in environment " + std::to_string(env)))
        CannotPlay("Survival in environment " + std::to_string(env + 1) + " cannot be built.");
      StartCutScene(env);
      break;
    }
    case LevelType::FreeMode:
      if (!build(prefabs ? prefabs->freeMode.get() : nullptr, "free mode")) CannotPlay("Free mode cannot be built.");
      for (const auto& o : registry->gameObjectsToDisableInFreeMode) SetShown(o, false);
      break;
    default:
      break;  // no such mode: only the scenery
  }
  SetShown(registry->environment, true);
  if (!registry->playerGameObject && !cannotPlay_) CannotPlay("The vehicle could not be placed in the level.");
}

// A stored level past the environment's list (or below it) plays the newest level the player has opened
// there instead, and the store says so from now on: a bad store must never make the game unplayable.
void GameController::FallBackToAPlayableLevel(int env, int count) {
  const int stored = PlayerPrefsHandler::SelectedLevelWRTEnv();
  if (count == 0 || (stored >= 0 && stored < count)) return;
  const int newest = std::clamp(PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(env) - 1, 0, count - 1);
  rb::log::Error("the saved level {} of environment {} does not exist (it has {}); playing level {}", stored, env,
                 count, newest);
  PlayerPrefsHandler::SetSelectedLevelWRTEnv(newest);
}

// The player is never left in an empty world: the reason shows on its panel, and the game goes back to the
// menu by itself after a few seconds (or at once with the panel's button).
void GameController::CannotPlay(const std::string& reason) {
  if (cannotPlay_) return;
  cannotPlay_ = true;
  rb::log::Error("the level cannot be played: {}", reason);
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) SetShown(registry->ui.gamePlayHud, false);
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) SetShown(panels->vehicleControlsCanvas, false);
  SetText(cannotPlayText, reason);
  SetShown(cannotPlayPanel, true);
  StartRoutine(BackToMenuAfterAWhile());
}

rb::Routine GameController::BackToMenuAfterAWhile() {
  co_await rb::WaitForSecondsRealtime(kCannotPlaySeconds);
  MainMenuButtonPressed();
}

void GameController::Start() {
  UpdateCoins(0);
  // The ammunition, health and nitro displays belong to the player's supplies, a behaviour of the
  // resources on this same object (level_hooks.h).
  CallHook(*gameObject(), &SuppliesDisplay::ShowSuppliesOnTheHud);
}

void GameController::StartCutScene(int sceneNo) { StartRoutine(CutSceneRoutine(sceneNo)); }

rb::Routine GameController::CutSceneRoutine(int sceneNo) {
  co_await rb::WaitForSeconds(0.01f);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (registry && sceneNo >= 0 && sceneNo < static_cast<int>(registry->cutScenesGamesObjects.size()))
    SetShown(registry->cutScenesGamesObjects[static_cast<size_t>(sceneNo)], true);
}

void GameController::UpdateCoins(int coins) {
  PlayerPrefsHandler::SetCoins(AddCounter(PlayerPrefsHandler::Coins(), coins));
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance())
    SetText(registry->ui.coinsText, std::to_string(PlayerPrefsHandler::Coins()));
}

void GameController::EnemyKilled() {
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (state) {
    state->enemiesKilled += 1;
    if (registry) {
      const std::string kills = std::to_string(state->enemiesKilled);
      SetText(registry->ui.totalKillText, kills);
      SetText(registry->ui.killPopUpText, kills);
      SetShown(registry->ui.killPopUp, true);
    }
  }
  UpdateCoins(rewardAmount);
  if (registry && registry->levelController && registry->levelController->CheckLevelWinCondition()) LevelWin();
}

// A coin pickup counts like a kill toward the target; the target is tested at the next kill.
void GameController::CoinsCollection() {
  GameStateHandler* state = GameStateHandler::Instance();
  if (!state) return;
  state->enemiesKilled += 1;
  SetText(coinCounter, std::to_string(state->enemiesKilled * 20));
}

void GameController::RewardOnKill(rb::GameObject* positionToInstantiate) {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!positionToInstantiate || !registry || !registry->prefabsContainer) return;
  const auto& rewards = registry->prefabsContainer->rewardsOnKill;
  if (rewards.empty()) return;
  const rb::Template* tmpl = rewards[static_cast<size_t>(random().Int(static_cast<int>(rewards.size())))].get();
  if (!tmpl) return;
  const rb::Transform& t = positionToInstantiate->transform();
  world().Instantiate(*tmpl, t.position(), t.rotation());
}

void GameController::ObjectToOff() { SetShown(otherObjectToOff, false); }

}  // namespace ramblast

using ramblast::GameController;
REGISTER_BEHAVIOUR(GameController,
    Field("coinCounter", &GameController::coinCounter),
    Field("otherObjectToOff", &GameController::otherObjectToOff),
    Field("rewardAmount", &GameController::rewardAmount),
    Field("totalReward", &GameController::totalReward),
    Field("cannotPlayPanel", &GameController::cannotPlayPanel),
    Field("cannotPlayText", &GameController::cannotPlayText),
    Op("StartCutScene", &GameController::StartCutScene),
    Op("UpdateCoins", &GameController::UpdateCoins),
    Op("EnemyKilled", &GameController::EnemyKilled),
    Op("CoinsCollection", &GameController::CoinsCollection),
    Op("RewardOnKill", &GameController::RewardOnKill),
    Op("ObjectToOff", &GameController::ObjectToOff),
    Op("LevelWin", &GameController::LevelWin),
    Op("LevelFail", &GameController::LevelFail),
    Op("RewardedAdCallBack", &GameController::RewardedAdCallBack),
    Op("RespawnPlayerPosition", &GameController::RespawnPlayerPosition),
    Op("PauseButtonPressed", &GameController::PauseButtonPressed),
    Op("ResumeButtonPressed", &GameController::ResumeButtonPressed),
    Op("RestartButtonPressed", &GameController::RestartButtonPressed),
    Op("NextButtonPressed", &GameController::NextButtonPressed),
    Op("LevelSkip", &GameController::LevelSkip),
    Op("MainMenuButtonPressed", &GameController::MainMenuButtonPressed),
    Op("RateUsClose", &GameController::RateUsClose),
    Op("SetTimeScale", &GameController::SetTimeScale))
