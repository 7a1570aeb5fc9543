/*
 * Keeps one registered panel manager, shows the opening panels and records the privacy answer. The
 * consent integer in PlayerPrefs is the lasting result: accepting stores 1 and hides the same
 * three panels that Start showed, while the final refusal stores 0 and quits.
 */
#include "frontend/main_menu_sub_manager.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/services/app_services.h"
#include "platform/store/player_prefs.h"

namespace ramblast {

namespace {
void Show(const rb::Ref<rb::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void MainMenuSubManager::Awake() {
  // Read before Register, which puts this instance in the older one's place; afterwards the older
  // object could no longer be found here to destroy.
  MainMenuSubManager* older = registered();
  if (older && older != this) world().Destroy(older->gameObject());
  Register(this, rb::Duplicates::NewestWins);
}

void MainMenuSubManager::Start() {
  Show(dailyRewardMainPanel, true);
  Show(timeRewardMainPanel, true);
  Show(mainMenuPanel, true);
}

void MainMenuSubManager::AcceptPrivacyPolicy() {
  rb::PlayerPrefs::SetInt(kConsentKey, 1);
  rb::log::Info("Privacy policy accepted");
  Show(mainMenuPanel, false);
  Show(dailyRewardMainPanel, false);
  Show(timeRewardMainPanel, false);
}

// Changes nothing: the stored answer stays as it was until QuitGameOnDeclinedPrivacyPolicy writes
// the 0.
void MainMenuSubManager::DeclinedPrivacyPolicy() {}

void MainMenuSubManager::QuitGameOnDeclinedPrivacyPolicy() {
  // Written before Quit, so that the refusal is already recorded when the application begins to
  // close.
  rb::PlayerPrefs::SetInt(kConsentKey, 0);
  rb::log::Info("Privacy policy declined: quitting");
  rb::Services().Quit();
}

void MainMenuSubManager::Restart() { world().LoadScene(world().activeSceneName()); }

}  // namespace ramblast

using ramblast::MainMenuSubManager;
REGISTER_BEHAVIOUR(MainMenuSubManager,
    Field("timeRewardMainPanel", &MainMenuSubManager::timeRewardMainPanel),
    Field("timeRewardChildPanel", &MainMenuSubManager::timeRewardChildPanel),
    Field("dailyRewardMainPanel", &MainMenuSubManager::dailyRewardMainPanel),
    Field("mainMenuPanel", &MainMenuSubManager::mainMenuPanel),
    Op("AcceptPrivacyPolicy", &MainMenuSubManager::AcceptPrivacyPolicy),
    Op("DeclinedPrivacyPolicy", &MainMenuSubManager::DeclinedPrivacyPolicy),
    Op("QuitGameOnDeclinedPrivacyPolicy", &MainMenuSubManager::QuitGameOnDeclinedPrivacyPolicy),
    Op("Restart", &MainMenuSubManager::Restart))
