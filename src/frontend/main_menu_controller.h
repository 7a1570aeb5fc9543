#pragma once
// The main menu's navigation: the panels of the menu scene shown and hidden by its buttons (main menu,
// vehicle showroom, mode, environment and level selection, settings, privacy policy, quit confirmation,
// store), the mode and environment choices written to the store at once, and the mode locks applied from
// the completed levels before the first frame:
//
//   survival opens at 4 completed levels, free at 6, coins mode at 8 (which also shows its watch-ad overlay).
//
// Every handler plays "ButtonClick" first, except SelectEnvironment. Modes 1 and 2 load "GamePlay" right
// after the environment; modes 0 and 3 go on to level selection.
//
// One per menu scene: a later duplicate destroys its own object (the first stays registered).
#include "persistence/progress_rules.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class SceneLoader;

class MainMenuController : public rb::Behaviour, public rb::Singleton<MainMenuController> {
 public:
  static constexpr int kSurvivalOpensAt = progress::kSurvivalOpensAt;
  static constexpr int kFreeOpensAt = progress::kFreeOpensAt;
  static constexpr int kCashOpensAt = progress::kCashOpensAt;

  using ObjectRef = rb::Ref<rb::GameObject>;
  using ButtonRef = rb::Ref<rb::ui::Button>;

  ObjectRef mainMenuPannel;
  ObjectRef MainmenuCamera;  // hidden while the showroom (with its own camera) is up
  ObjectRef vehicleSelection;
  ObjectRef modeSelectionPannel;
  ObjectRef EnviromentSelection;
  ObjectRef levelSelectionPannel;
  ObjectRef settingPannel;
  ObjectRef privacyPolicyPannel;
  ObjectRef quitPannel;
  ObjectRef storePanel;
  rb::Ref<SceneLoader> sceneLoader;
  ButtonRef survivalModeBtn;
  ObjectRef survivalModeBtnContainerToDisable;
  ButtonRef freeModeBtn;
  ObjectRef freeModeBtnContainerToDisable;
  ButtonRef cashModeBtn;
  ObjectRef cashModeBtnContainerToDisable;
  ObjectRef cashModeBtnContainerToWatchAd;

  static MainMenuController* Instance() { return Singleton::Instance(); }

  void Awake() override;
  void Start() override;  // the mode locks

  void PlayButtonClickSound();
  void PlayButtonClick();
  void StoreOpen();
  void StoreClose();
  void SettingsButtonClicked();
  void BackFromSettingsPannel();
  void PrivacyPolicyButtonClicked();
  void BackFromPrivacyPolicy();  // the privacy panel's way back to the main menu
  void QuitButtonClicked();
  void QuitButtonClickedYes();
  void QuitButtonClickedNO();
  void playBGMusic();

  void ModeSelectionButtonClick();
  void SelectMode(int modeNo);
  void SelectEnvironment(int i);
  void BackFromModeSelection();
  void BackFromEviromentSelection();

  // The mode locks from the stored completed levels (Start does this once).
  void ApplyModeLocks();
};

}  // namespace ramblast
