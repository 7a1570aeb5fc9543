/*
 * Runs the offer to refill the player's health while game time is held at zero. OnEnable takes the
 * hold and starts a countdown; the video's payout arrives in HealthRecoveryCallBack and a refusal
 * in CancelHealthFill. Either can end in CloseOffer, which leaves the closing to PlayerSupplies or
 * does it here.
 */
#include "resources/health_recovery_pannel.h"

#include <string>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/time_scale_layers.h"
#include "persistence/data_container.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/weapons/damage.h"
#include "resources/player_supplies.h"

namespace ramblast {

namespace {
constexpr int kHealthRecoveryReward = 5;

// Back to play: full speed, the controls back, the offer closed.
void CloseOffer(rb::World& world, GameStateHandler* state) {
  // Without supplies or a state handler, or after a win, the steps below do the closing instead.
  if (PlayerSupplies* supplies = PlayerSupplies::Instance(); supplies && state && !state->isLevelWinCalledFlag) {
    supplies->CloseRecoveryOffer();
    return;
  }
  // Must name the same layer that OnEnable holds, or game time would stay stopped.
  world.timeScales().Release(time_layer::kRecoveryOffer);
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) {
    SetShown(registry->ui.recoverHealthPannel, false);
    SetShown(registry->ui.playerControlsPanel, true);
  }
  if (state) state->recoveryHealthPanelPopUpFlag = false;
}

// The video's payout reaches the panel that exists in the loaded scenes, shown or not.
[[maybe_unused]] const bool registered = Data_Container::SetRewardGrant(kHealthRecoveryReward, [] {
  // World and panel are looked up when the payout comes, since this registration runs during
  // static initialisation. If either is missing, the payout does nothing here.
  rb::World* world = rb::World::Current();
  if (auto* panel = world ? world->FindObjectOfType<HealthRecoveryPannel>(true) : nullptr)
    panel->HealthRecoveryCallBack();
});
}  // namespace

void HealthRecoveryPannel::OnEnable() {
  world().timeScales().Hold(time_layer::kRecoveryOffer, 0.0f);
  if (health3DModel) health3DModel->SetActive(true);
  SetShown(useKitButton, PlayerPrefsHandler::HealthCount() >= 1);
  _time = kCountdownSeconds;
  if (timerText) timerText->SetText(std::to_string(_time));
  StartRoutine(Countdown());
}

void HealthRecoveryPannel::OnDisable() {
  if (health3DModel) health3DModel->SetActive(false);
}

rb::Routine HealthRecoveryPannel::Countdown() {
  while (true) {
    // Waits in real time, because the hold sets the game's time scale to 0 and a wait in game time
    // would not end.
    co_await rb::WaitForSecondsRealtime(1.0f);
    _time -= 1;
    if (timerText) timerText->SetText(std::to_string(_time));
    // Reaching zero only ends the counting; this routine does not close the offer.
    if (_time <= 0) co_return;
  }
}

void HealthRecoveryPannel::HealthRecoveryCallBack() {
  PlayerPrefsHandler::SetHealthCount(AddCounter(PlayerPrefsHandler::HealthCount(), 1));
  if (PlayerSupplies* supplies = PlayerSupplies::Instance()) supplies->RecoverHealth();
  gameObject()->SetActive(false);
  GameStateHandler* state = GameStateHandler::Instance();
  // After a win the panel is hidden but the player's controls are not brought back.
  if (state && state->isLevelWinCalledFlag) return;
  CloseOffer(world(), state);
}

void HealthRecoveryPannel::CancelHealthFill() {
  GameStateHandler* state = GameStateHandler::Instance();
  if (state && state->recoveryHealthPanelPopUpFlag) CloseOffer(world(), state);
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::DamageComponent* damage = registry ? registry->Player_Damage_Component() : nullptr;
  // Refusing the offer lets a waiting death happen: a player at HP -5 dies here, one at 20 plays
  // on.
  if (damage && damage->HP < 0) damage->Die();
}

}  // namespace ramblast

using ramblast::HealthRecoveryPannel;
REGISTER_BEHAVIOUR(HealthRecoveryPannel,
    Field("health3DModel", &HealthRecoveryPannel::health3DModel),
    Field("timerText", &HealthRecoveryPannel::timerText),
    Field("useKitButton", &HealthRecoveryPannel::useKitButton),
    Field("_time", &HealthRecoveryPannel::_time),
    Op("HealthRecoveryCallBack", &HealthRecoveryPannel::HealthRecoveryCallBack),
    Op("CancelHealthFill", &HealthRecoveryPannel::CancelHealthFill))
