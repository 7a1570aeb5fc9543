// The level's buttons and the respawn action of the game controller.
#include <string>

#include "frontend/scene_loader.h"
#include "level/game_controller.h"
#include "level/game_state_handler.h"
#include "level/level_win_handler.h"
#include "level/prefabs_container.h"
#include "level/respawn_player.h"
#include "level/time_scale_layers.h"
#include "level/ui_objects_container.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

namespace ramblast {

void GameController::RespawnPlayerPosition() {
  if (RespawnPlayer* respawn = RespawnPlayer::Instance()) respawn->PlayerNewPosision();
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) {
    SetShown(panels->respawnPanel, false);
    SetShown(panels->levelFailPanel, false);
    SetShown(panels->vehicleControlsCanvas, true);
  }
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance(); registry && registry->playerGameObject)
    if (auto* body = registry->playerGameObject->GetComponent<rb::RigidBody>()) body->isKinematic = false;
  // Back to play at full speed, unless the game is paused or a result is up.
  world().timeScales().Release(time_layer::kRecoveryOffer);
  world().timeScales().Release(time_layer::kShotsAndZones);
}

// Paused is a crawl, not a stop: game-time waits stretch by 10 000 and physics barely moves.
void GameController::PauseButtonPressed() {
  world().timeScales().Hold(time_layer::kPause, kPausedTimeScale);
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) {
    SetShown(panels->pausePanel, true);
    SetShown(panels->vehicleControlsCanvas, false);
  }
}

// Resuming lets go of the pause only: an offer or a result that was up before the pause keeps its speed.
void GameController::ResumeButtonPressed() {
  world().timeScales().Release(time_layer::kPause);
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) {
    SetShown(panels->pausePanel, false);
    SetShown(panels->vehicleControlsCanvas, true);
  }
}

// The buttons that leave the level settle the win panel's count-up first, so leaving early loses nothing.
void GameController::RestartButtonPressed() {
  LevelWinHandler::SettleAll(world());
  world().timeScales().Clear();  // leaving the level: the next scene starts at 1
  LoadThroughLoadingScreen(world().activeSceneName());
}

// The stored level goes up by one but never past the last template of the stored environment.
void GameController::NextButtonPressed() {
  LevelWinHandler::SettleAll(world());
  PlayerPrefsHandler::SetSelectedLevelWRTEnv(PlayerPrefsHandler::SelectedLevelWRTEnv() + 1);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  const PrefabsContainer* prefabs = registry ? registry->prefabsContainer.get() : nullptr;
  if (const auto* levels = prefabs ? prefabs->LevelsOfEnvironment(PlayerPrefsHandler::SelectedEnvironment()) : nullptr) {
    const int last = static_cast<int>(levels->size()) - 1;
    if (last >= 0 && PlayerPrefsHandler::SelectedLevelWRTEnv() > last) PlayerPrefsHandler::SetSelectedLevelWRTEnv(last);
  }
  world().timeScales().Clear();
  LoadThroughLoadingScreen(world().activeSceneName());
}

// Unlocks the next level only when skipping the newest one, and counts no completed level.
void GameController::LevelSkip() {
  UnlockNextLevel();
  NextButtonPressed();
}

// Winning (or skipping) the newest level opens the next one; the unlocked count never points past the list,
// so the newest level of a finished environment stays its last. True when the newest level was the one
// played, whether or not a next one opened: its first win is a completion all the same.
bool GameController::UnlockNextLevel() {
  const int env = PlayerPrefsHandler::SelectedEnvironment();
  const int unlocked = PlayerPrefsHandler::GetSelectedUnlockedLevelWRTEnvFunc(env);
  if (unlocked != PlayerPrefsHandler::SelectedLevelWRTEnv() + 1) return false;
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  const PrefabsContainer* prefabs = registry ? registry->prefabsContainer.get() : nullptr;
  const auto* levels = prefabs ? prefabs->LevelsOfEnvironment(env) : nullptr;
  if (!levels || unlocked < static_cast<int>(levels->size()))
    PlayerPrefsHandler::SetSelectedUnlockedLevelWRTEnvFunc(env, unlocked + 1);
  return true;
}

// Straight to the menu: the loading panel shows, but not its progress.
void GameController::MainMenuButtonPressed() {
  LevelWinHandler::SettleAll(world());
  world().timeScales().Clear();
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) SetShown(panels->loadingPanel, true);
  world().LoadScene(std::string(GameStateHandler::Constants::mainMenuName));
}

void GameController::RateUsClose() {
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) SetShown(panels->rateusPanel, false);
}

// Scene events slow the action like a zone does; asking for 1 lets go of their request.
void GameController::SetTimeScale(float timeScaleValue) {
  if (timeScaleValue == 1.0f) world().timeScales().Release(time_layer::kShotsAndZones);
  else world().timeScales().Hold(time_layer::kShotsAndZones, timeScaleValue);
}

void GameController::LoadThroughLoadingScreen(const std::string& sceneName) {
  UiObjectsContainer* panels = UiObjectsContainer::Instance();
  rb::GameObject* panel = panels ? panels->loadingPanel.get() : nullptr;
  SceneLoader* loader = nullptr;
  if (panel) {
    panel->SetActive(true);
    loader = panel->GetComponent<SceneLoader>();
    if (!loader) loader = panel->GetComponentInChildren<SceneLoader>();
  }
  if (!loader) {
    if (registered() != this) return;  // the bare controller has no level to reload
    // Without a loading screen the scene still loads, without the progress display.
    rb::log::Warn("no SceneLoader on the loading panel; loading '{}' directly", sceneName);
    world().LoadScene(sceneName);
    return;
  }
  loader->sceneName_s = sceneName;
  loader->LoadScene();
}

}  // namespace ramblast
