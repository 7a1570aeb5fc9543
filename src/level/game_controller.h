#pragma once
// The game controller of the level scene. When the scene loads it reads the stored mode, environment,
// level and vehicle, builds the level from its template (whose LevelController spawns the player
// vehicle), starts the environment's intro cut-scene and shows the scenery; then it keeps the kill and
// coin counts on the heads-up display, runs the win and fail flows, the respawn action and the level's
// buttons (pause, resume, restart, next level, level skip, main menu).
//
// One per level scene: a later duplicate destroys only its own behaviour. Instance() is the registered
// controller, or else a bare controller with no scenery to act on (for callers outside the level scene).
#include <cstdint>
#include <string>

#include "level/game_objects_container.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/singleton.h"

namespace ramblast {

class GameStateHandler;

class GameController : public rb::Behaviour, public rb::Singleton<GameController> {
 public:
  // Reward constants of the win flow.
  static constexpr int32_t kCoinsPerKillOnWin = 2000;
  static constexpr int32_t kCoinsForLevelComplete = 5000;
  // Time scales set by the flows and buttons.
  static constexpr float kPausedTimeScale = 0.0001f;
  static constexpr float kWonTimeScale = 0.3f;

  TextRef coinCounter;        // coin-pickup counter: the kill counter × 20 after each pickup
  ObjectRef otherObjectToOff; // hidden by ObjectToOff
  int32_t rewardAmount = 0;   // coins paid for every enemy kill
  int32_t totalReward = 0;    // coin reward of the level win (set by the win flow)
  // Shown when the stored choices cannot be built into a level, with the reason; then back to the menu.
  ObjectRef cannotPlayPanel;
  TextRef cannotPlayText;
  static constexpr float kCannotPlaySeconds = 5.0f;  // real seconds before the menu comes back by itself

  static GameController* Instance();

  // Registration and the level music.
  void Awake() override;
  // The level bootstrap, once, when the registered controller first becomes active.
  void OnEnable() override;
  // The first heads-up refresh.
  void Start() override;

  // ---- level play ----
  void StartCutScene(int sceneNo);
  void UpdateCoins(int coins);
  void EnemyKilled();
  void CoinsCollection();
  void RewardOnKill(rb::GameObject* positionToInstantiate);
  void ObjectToOff();

  // ---- win and fail ----
  void LevelWin();
  void LevelFail();
  void RewardedAdCallBack();

  // ---- respawn ----
  void RespawnPlayerPosition();

  // ---- level buttons ----
  void PauseButtonPressed();
  void ResumeButtonPressed();
  void RestartButtonPressed();
  void NextButtonPressed();
  void LevelSkip();
  void MainMenuButtonPressed();
  void RateUsClose();
  void SetTimeScale(float timeScaleValue);

 private:
  void Bootstrap();
  void FallBackToAPlayableLevel(int env, int levelCount);
  // When the stored level is the newest one: raises the unlocked count if the list has a level after it,
  // and returns true.
  bool UnlockNextLevel();
  void CannotPlay(const std::string& reason);
  rb::Routine BackToMenuAfterAWhile();
  rb::Routine CutSceneRoutine(int sceneNo);
  void CloseOffersOverThePlay();
  rb::Routine LevelWinRoutine();
  rb::Routine LevelFailRoutine();
  // Shows the loading panel and has its SceneLoader load the scene.
  void LoadThroughLoadingScreen(const std::string& sceneName);

  bool bootstrapped_ = false;
  bool cannotPlay_ = false;
};

}  // namespace ramblast
