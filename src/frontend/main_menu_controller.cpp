/*
 * Moves the player through the menu by switching whole objects on and off. No current panel or
 * history is kept, so each way back names its own target and must undo what the way in did. The
 * choices meet in PlayerPrefsHandler: SelectMode stores the mode, and SelectEnvironment stores the
 * environment and reads the mode back to pick the next step, so a mode must be stored before an
 * environment is chosen.
 */
#include "frontend/main_menu_controller.h"

#include "frontend/menu_sounds.h"
#include "frontend/scene_loader.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/services/app_services.h"

namespace ramblast {

namespace {

// An unassigned reference is skipped, so a scene may leave panels out without breaking the rest of
// a handler.
void Show(const rb::Ref<rb::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

// Button and overlay get opposite states from one flag, and either may be unassigned on its own.
void Lock(const rb::Ref<rb::ui::Button>& button, const rb::Ref<rb::GameObject>& overlay, bool open) {
  if (button) button->SetInteractable(open);
  Show(overlay, !open);
}

}  // namespace

void MainMenuController::Awake() {
  // A duplicate's object goes at the end of the frame; it still starts the music, as every controller does.
  Register(this, rb::Duplicates::DestroyNewcomerObject);
  playBGMusic();
}

void MainMenuController::Start() {
  // A duplicate's object lives until the end of the frame and can still reach Start; the check
  // leaves the locks to the registered instance.
  if (registered() == this) ApplyModeLocks();
}

void MainMenuController::ApplyModeLocks() {
  // All three locks use one reading of the count: with 6 completed levels, survival (4) and free
  // (6) open while coins mode (8) stays locked.
  const int completed = PlayerPrefsHandler::LevelsCompleted();
  Lock(survivalModeBtn, survivalModeBtnContainerToDisable, completed >= kSurvivalOpensAt);
  Lock(freeModeBtn, freeModeBtnContainerToDisable, completed >= kFreeOpensAt);
  const bool cashOpen = completed >= kCashOpensAt;
  Lock(cashModeBtn, cashModeBtnContainerToDisable, cashOpen);
  // Shown only once the mode is open; while it is locked this object keeps the state it had, as
  // nothing here hides it.
  if (cashOpen) Show(cashModeBtnContainerToWatchAd, true);
}

void MainMenuController::PlayButtonClickSound() { PlayMenuSfx(kButtonClickSound); }

void MainMenuController::PlayButtonClick() {
  PlayButtonClickSound();
  Show(mainMenuPannel, false);
  // The menu camera goes off before the showroom comes on, so this step never has both showing at
  // once.
  Show(MainmenuCamera, false);
  Show(vehicleSelection, true);
}

// The store opens on top: the main menu panel is left as it is, which is why StoreClose has
// nothing to bring back.
void MainMenuController::StoreOpen() {
  PlayButtonClickSound();
  Show(storePanel, true);
}

void MainMenuController::StoreClose() {
  PlayButtonClickSound();
  Show(storePanel, false);
}

void MainMenuController::SettingsButtonClicked() {
  PlayButtonClickSound();
  Show(mainMenuPannel, false);
  Show(settingPannel, true);
}

void MainMenuController::BackFromSettingsPannel() {
  PlayButtonClickSound();
  Show(mainMenuPannel, true);
  Show(settingPannel, false);
}

void MainMenuController::PrivacyPolicyButtonClicked() {
  PlayButtonClickSound();
  Show(mainMenuPannel, false);
  Show(privacyPolicyPannel, true);
}

void MainMenuController::BackFromPrivacyPolicy() {
  PlayButtonClickSound();
  Show(mainMenuPannel, true);
  Show(privacyPolicyPannel, false);
}

// Only asks: the application quits from QuitButtonClickedYes, and QuitButtonClickedNO undoes the
// two switches made here.
void MainMenuController::QuitButtonClicked() {
  PlayButtonClickSound();
  Show(mainMenuPannel, false);
  Show(quitPannel, true);
}

void MainMenuController::QuitButtonClickedYes() {
  PlayButtonClickSound();
  rb::Services().Quit();
}

void MainMenuController::QuitButtonClickedNO() {
  PlayButtonClickSound();
  Show(mainMenuPannel, true);
  Show(quitPannel, false);
}

void MainMenuController::playBGMusic() { PlayMenuMusic(kMenuMusic); }

void MainMenuController::ModeSelectionButtonClick() {
  PlayButtonClickSound();
  Show(mainMenuPannel, false);
  Show(modeSelectionPannel, true);
}

void MainMenuController::SelectMode(int modeNo) {
  // Stored before the environment panel appears, because SelectEnvironment decides by the stored
  // mode.
  PlayerPrefsHandler::SetSelectedMode(modeNo);
  rb::log::Info("Selected Mode {}", modeNo);
  PlayButtonClickSound();
  Show(modeSelectionPannel, false);
  Show(EnviromentSelection, true);
}

void MainMenuController::SelectEnvironment(int i) {
  // Must be stored before the level panel is shown, since that panel reads the environment's
  // unlocked count and level list as it is enabled.
  PlayerPrefsHandler::SetSelectedEnvironment(i);
  rb::log::Info("Selected Environment {}", i);
  Show(EnviromentSelection, false);
  const int mode = PlayerPrefsHandler::SelectedMode();
  // Any number other than 0 and 3 takes the else branch and loads the scene without a level
  // choice; the stored level is left as it was.
  if (mode == 0 || mode == 3) {
    Show(levelSelectionPannel, true);
  } else {
    world().LoadScene("GamePlay");
  }
}

// Returns to the showroom rather than the main menu, so MainmenuCamera is kept hidden instead of
// being restored.
void MainMenuController::BackFromModeSelection() {
  PlayButtonClickSound();
  Show(modeSelectionPannel, false);
  Show(vehicleSelection, true);
  Show(MainmenuCamera, false);
}

void MainMenuController::BackFromEviromentSelection() {
  PlayButtonClickSound();
  Show(EnviromentSelection, false);
  // SelectMode does not hide the showroom, so it is switched off here in case it is still up.
  Show(vehicleSelection, false);
  Show(modeSelectionPannel, true);
}

}  // namespace ramblast

using ramblast::MainMenuController;
REGISTER_BEHAVIOUR(MainMenuController,
    Field("mainMenuPannel", &MainMenuController::mainMenuPannel),
    Field("MainmenuCamera", &MainMenuController::MainmenuCamera),
    Field("vehicleSelection", &MainMenuController::vehicleSelection),
    Field("modeSelectionPannel", &MainMenuController::modeSelectionPannel),
    Field("EnviromentSelection", &MainMenuController::EnviromentSelection),
    Field("levelSelectionPannel", &MainMenuController::levelSelectionPannel),
    Field("settingPannel", &MainMenuController::settingPannel),
    Field("privacyPolicyPannel", &MainMenuController::privacyPolicyPannel),
    Field("quitPannel", &MainMenuController::quitPannel),
    Field("storePanel", &MainMenuController::storePanel),
    Field("sceneLoader", &MainMenuController::sceneLoader),
    Field("survivalModeBtn", &MainMenuController::survivalModeBtn),
    Field("survivalModeBtnContainerToDisable", &MainMenuController::survivalModeBtnContainerToDisable),
    Field("freeModeBtn", &MainMenuController::freeModeBtn),
    Field("freeModeBtnContainerToDisable", &MainMenuController::freeModeBtnContainerToDisable),
    Field("cashModeBtn", &MainMenuController::cashModeBtn),
    Field("cashModeBtnContainerToDisable", &MainMenuController::cashModeBtnContainerToDisable),
    Field("cashModeBtnContainerToWatchAd", &MainMenuController::cashModeBtnContainerToWatchAd),
    Op("PlayButtonClickSound", &MainMenuController::PlayButtonClickSound),
    Op("PlayButtonClick", &MainMenuController::PlayButtonClick),
    Op("StoreOpen", &MainMenuController::StoreOpen),
    Op("StoreClose", &MainMenuController::StoreClose),
    Op("SettingsButtonClicked", &MainMenuController::SettingsButtonClicked),
    Op("BackFromSettingsPannel", &MainMenuController::BackFromSettingsPannel),
    Op("PrivacyPolicyButtonClicked", &MainMenuController::PrivacyPolicyButtonClicked),
    Op("BackFromPrivacyPolicy", &MainMenuController::BackFromPrivacyPolicy),
    Op("QuitButtonClicked", &MainMenuController::QuitButtonClicked),
    Op("QuitButtonClickedYes", &MainMenuController::QuitButtonClickedYes),
    Op("QuitButtonClickedNO", &MainMenuController::QuitButtonClickedNO),
    Op("playBGMusic", &MainMenuController::playBGMusic),
    Op("ModeSelectionButtonClick", &MainMenuController::ModeSelectionButtonClick),
    Op("SelectMode", &MainMenuController::SelectMode),
    Op("SelectEnvironment", &MainMenuController::SelectEnvironment),
    Op("BackFromModeSelection", &MainMenuController::BackFromModeSelection),
    Op("BackFromEviromentSelection", &MainMenuController::BackFromEviromentSelection))
