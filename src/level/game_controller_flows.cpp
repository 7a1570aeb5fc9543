// The win and fail flows of the game controller. Each flow sets its flag in its first step, before any
// wait, so a second kill or death in the same frame starts nothing; waits are in game time.
#include <string>

#include "level/game_controller.h"
#include "level/game_state_handler.h"
#include "level/level_hooks.h"
#include "level/level_controller.h"
#include "level/level_result.h"
#include "level/level_type.h"
#include "level/time_scale_layers.h"
#include "level/ui_objects_container.h"
#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ramblast {

namespace {
void HideAiGroupsBelow(rb::GameObject& o) {
  if (o.GetComponent<LevelAiGroup>()) o.SetActive(false);
  for (size_t i = 0; i < o.children().size(); ++i) HideAiGroupsBelow(*o.children()[i]);
}
}  // namespace

// A result panel must never come up under another panel: the recovery and respawn offers close first, and
// the flow runs at full speed rather than at the offer's 1 %. After a win the recovery flag stays as the
// win flow found it (the offer's own handlers read it); after a loss the offer is over.
void GameController::CloseOffersOverThePlay() {
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (state && state->recoveryHealthPanelPopUpFlag) {
    if (registry) SetShown(registry->ui.recoverHealthPannel, false);
    world().timeScales().Release(time_layer::kRecoveryOffer);
    if (state->isLevelFailedCalledFlag) state->recoveryHealthPanelPopUpFlag = false;
  }
  if (UiObjectsContainer* panels = UiObjectsContainer::Instance()) SetShown(panels->respawnPanel, false);
}

void GameController::LevelWin() { StartRoutine(LevelWinRoutine()); }

rb::Routine GameController::LevelWinRoutine() {
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!state || !registry) co_return;
  rb::Ref<GameStateHandler> stateRef(state);
  rb::Ref<GameObjectsContainer> registryRef(registry);
  UI& ui = registry->ui;

  PlaySfx("LevelWin");
  CloseOffersOverThePlay();
  SetShown(ui.mainMenuButton, false);
  SetShown(ui.retryButton, false);
  SetShown(ui.nextButton, false);
  state->isLevelWinCalledFlag = true;
  SetShown(ui.gamePlayHud, false);
  co_await rb::WaitForSeconds(0.4f);
  if (!stateRef || !registryRef) co_return;

  SetShown(ui.congratulationsTextGameObject, true);
  SetShown(ui.survivedTextGameObject, true);
  co_await rb::WaitForSeconds(3.0f);
  if (!stateRef || !registryRef) co_return;

  SetText(ui.rewardKillText, std::to_string(state->enemiesKilled));
  totalReward = AddCounter(kCoinsForLevelComplete, state->enemiesKilled * kCoinsPerKillOnWin);
  SetText(ui.totalRewardGainText, std::to_string(totalReward));
  UpdateCoins(totalReward);
  SetShown(ui.gamePlayHud, false);
  SetShown(ui.levelWinEffectsContainer, false);
  SetShown(registry->playerGameObject, false);
  state->isLevelWinCalledFlag = true;
  world().timeScales().Hold(time_layer::kResult, kWonTimeScale);
  const bool panelShown = !state->isLevelFailedCalledFlag;
  if (panelShown) {
    // Progress only when the newest unlocked level was won; replaying an older one pays but stores nothing.
    if (UnlockNextLevel()) PlayerPrefsHandler::SetLevelsCompleted(PlayerPrefsHandler::LevelsCompleted() + 1);
    SetShown(ui.gameWinPanel, true);
    SetShown(ui.gamePlayHud, false);
  }
  co_await rb::WaitForSeconds(0.5f);
  if (!registryRef) co_return;

  SetShown(ui.mainMenuButton, true);
  SetShown(ui.retryButton, true);
  SetShown(ui.nextButton, true);
  if (stateRef && panelShown) state->isResultPanelShown = true;
  EndRunIfLevelResultSettled(world());
}

void GameController::RewardedAdCallBack() { UpdateCoins(AddCounter(totalReward, totalReward)); }

void GameController::LevelFail() {
  PlaySfx("LevelFail");
  GameStateHandler* state = GameStateHandler::Instance();
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (state) state->isLevelFailedCalledFlag = true;
  CloseOffersOverThePlay();
  if (registry) {
    SetShown(registry->ui.gamePlayHud, false);
    if (LevelController* level = registry->levelController.get()) HideAiGroupsBelow(*level->gameObject());
  }
  StartRoutine(LevelFailRoutine());
  rb::log::Error("Level Fail Called");
}

rb::Routine GameController::LevelFailRoutine() {
  co_await rb::WaitForSeconds(0.4f);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) co_return;
  rb::Ref<GameObjectsContainer> registryRef(registry);
  UI& ui = registry->ui;
  SetShown(ui.filedToSurvivedTextGameObject, true);
  SetShown(ui.tryAgainTextGameObject, true);
  co_await rb::WaitForSeconds(2.0f);
  if (!registryRef) co_return;

  SetShown(ui.levelFailEffectsContainer, false);
  SetShown(ui.filedToSurvivedTextGameObject, false);
  SetShown(ui.tryAgainTextGameObject, false);
  bool panelShown = true;
  switch (static_cast<LevelType>(PlayerPrefsHandler::SelectedMode())) {
    case LevelType::SurvivalMode:
    case LevelType::FreeMode:
    case LevelType::CashMode:
      SetShown(ui.gameOverSurvivalMode, true);
      world().timeScales().Hold(time_layer::kResult, 1);
      break;
    case LevelType::ArcadeMode:
      SetShown(ui.gameOverPanel, true);
      world().timeScales().Hold(time_layer::kResult, 0);  // the wait below never ends in arcade mode; nothing follows it
      break;
    default:
      panelShown = false;
      break;
  }
  SetShown(ui.gamePlayHud, false);
  if (GameStateHandler* state = GameStateHandler::Instance(); state && panelShown) state->isResultPanelShown = true;
  EndRunIfLevelResultSettled(world());
  co_await rb::WaitForSeconds(1.0f);
}

}  // namespace ramblast
