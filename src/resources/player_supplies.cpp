// The player's supplies on the display: buttons, ammunition, nitro, health kits and the recovery offer.
#include "resources/player_supplies.h"

#include <algorithm>
#include <string>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/time_scale_layers.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/animation/animator.h"
#include "platform/core/registry.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"
#include "resources/pickups_handler.h"
#include "resources/vehicle_health.h"

namespace ramblast {

namespace {

// A launcher's clip set from the stored count: whole clips as spares, the rest in the current clip.
void FillFromStore(rb::Launcher& l, int stored) {
  const int clip = std::max(l.clipSize, 1);  // content guarantees at least 1
  l.spareClips = stored / clip;
  l.roundsInClip = stored % clip;
}

bool Visible(const ObjectRef& o) { return o && o->activeInHierarchy(); }

}  // namespace

void PlayerSupplies::Awake() { Register(this, rb::Duplicates::DestroyNewcomerBehaviour); }

// ---------------------------------------------------------------- buttons

void PlayerSupplies::GetButtonDownShootBullet() {
  if (auto* s = GameStateHandler::Instance()) s->ShootBulletInputFlag = s->bulletShotRequested = true;
}
void PlayerSupplies::GetButtonUpShootBullet() {
  if (auto* s = GameStateHandler::Instance()) s->ShootBulletInputFlag = false;
}
void PlayerSupplies::GetButtonDownShootMissile() {
  if (auto* s = GameStateHandler::Instance()) s->ShootMissileInputFlag = s->missileShotRequested = true;
}
void PlayerSupplies::GetButtonUpShootMissile() {
  if (auto* s = GameStateHandler::Instance()) s->ShootMissileInputFlag = false;
}
void PlayerSupplies::GetButtonDownNOSGas() {
  if (auto* s = GameStateHandler::Instance()) s->isNosAvailable = true;
}
void PlayerSupplies::GetButtonUpNOSGas() {
  if (auto* s = GameStateHandler::Instance()) s->isNosAvailable = false;
}

// ---------------------------------------------------------------- ammunition and nitro

void PlayerSupplies::ShowSuppliesOnTheHud() {
  UpdateShootingButtonsUi();
  UpdateHealthButtonUi();
  UpdateHealthSlider();
  UpdateNosButtonUi();
}

void PlayerSupplies::UpdateShootingButtonsUi() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) return;
  UI& ui = registry->ui;
  PickUpsHandler* models = registry->Player_PickUp_Component<PickUpsHandler>();

  const int missiles = PlayerPrefsHandler::MissileCount();
  if (models) SetShown(models->missileShooterObject, missiles >= 1);
  const int bullets = PlayerPrefsHandler::BulletCount();
  if (models) SetShown(models->bulletShooterObject, bullets >= 1);

  if (rb::WeaponController* weapons = registry->Player_WeaponController_Component()) {
    for (rb::Launcher& l : weapons->launchers) {
      if (l.kind == rb::LauncherKind::Missile) {
        const int m = PlayerPrefsHandler::MissileCount();
        FillFromStore(l, m);
        SetShown(ui.missileShootingButton, m >= 1);
      } else {
        const int n = PlayerPrefsHandler::BulletCount();
        FillFromStore(l, n);
        SetShown(ui.bulletShootingButton, n >= 1);
      }
    }
    // A whole number of clips leaves the current clip empty: load the next one now rather than on the
    // player's first press, so the weapon is ready when the player reaches for it.
    for (size_t i = 0; i < weapons->launchers.size(); ++i)
      if (weapons->launchers[i].roundsInClip <= 0 && weapons->launchers[i].spareClips > 0)
        weapons->Reload(static_cast<int>(i));
  }
  SetText(ui.bulletsCountText, std::to_string(bullets));
  SetText(ui.missilesCountText, std::to_string(missiles));
}

void PlayerSupplies::UpdateNosButtonUi() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) return;
  const int charges = PlayerPrefsHandler::NosCount();
  SetText(registry->ui.nosCountText, std::to_string(charges));
  SetShown(registry->ui.VeradidNosButton, charges > 0);
}

// ---------------------------------------------------------------- health

rb::DamageComponent* PlayerSupplies::PlayerDamage() const {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  return registry ? registry->Player_Damage_Component() : nullptr;
}

void PlayerSupplies::UpdateHealthSlider() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::DamageComponent* damage = PlayerDamage();
  if (!registry || !damage || !registry->ui.healthSlider) return;
  const float max = damage->maxHitPoints();
  registry->ui.healthSlider->SetValue(max > 0 ? damage->HP / max : 0.0f);
}

void PlayerSupplies::UpdateHealthButtonUi() {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  if (!registry) return;
  const int kits = PlayerPrefsHandler::HealthCount();
  SetText(registry->ui.healthCountText, std::to_string(kits));
  SetShown(registry->ui.healthRecoveryButton, kits > 0);
}

void PlayerSupplies::RecoverHealth(float healthToRecover) {
  rb::DamageComponent* damage = PlayerDamage();
  if (!damage) return;
  if (damage->HP < damage->maxHitPoints()) damage->Repair(healthToRecover);
  LowHealthCheckAfterRepair(true);
}

// The repair is asked for half the maximum, and a repair adds that fraction of the maximum again, capped at
// the maximum: a kit restores full health. With no kit stored nothing is repaired (the count never goes
// below zero).
void PlayerSupplies::RecoverHealth() {
  rb::DamageComponent* damage = PlayerDamage();
  if (!damage) return;
  const float max = damage->maxHitPoints();
  const int kits = PlayerPrefsHandler::HealthCount();
  const bool spent = damage->HP < max && kits >= 1;
  if (spent) {
    damage->Repair(max * 0.5f);
    PlayerPrefsHandler::SetHealthCount(AddCounter(kits, -1));
  }
  LowHealthCheckAfterRepair(false);
  // A kit is what the offer asks for: used while the offer is up, it answers the offer, which closes.
  if (spent) CloseRecoveryOffer();
}

void PlayerSupplies::CloseRecoveryOffer() {
  GameStateHandler* state = GameStateHandler::Instance();
  if (!state || !state->recoveryHealthPanelPopUpFlag || state->isLevelWinCalledFlag) return;
  world().timeScales().Release(time_layer::kRecoveryOffer);
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) {
    SetShown(registry->ui.recoverHealthPannel, false);
    SetShown(registry->ui.playerControlsPanel, true);
  }
  state->recoveryHealthPanelPopUpFlag = false;
}

void PlayerSupplies::LowHealthCheckAfterRepair(bool pulse) {
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::DamageComponent* damage = PlayerDamage();
  if (!registry || !damage) return;
  UI& ui = registry->ui;
  const int maxXp = static_cast<int>(damage->maxHitPoints());
  const float lowLevel = static_cast<float>(maxXp / 10);  // as VehicleHealth::lowHealthLevel
  rb::Animator* pulseAnimation =
      ui.healthRecoveryButton ? ui.healthRecoveryButton->GetComponent<rb::Animator>() : nullptr;
  if (damage->HP > lowLevel) {
    if (Visible(ui.HealthInfoObject)) ui.HealthInfoObject->SetActive(false);
    if (pulse && pulseAnimation) pulseAnimation->SetEnabled(false);
    UpdateHealthButtonUi();
    return;
  }
  if (Visible(ui.HealthInfoObject)) return;
  SetShown(ui.HealthInfoObject, true);
  SetText(ui.HealthInfoObjectText, VehicleHealth::kLowHealthText);
  if (pulse && pulseAnimation) pulseAnimation->SetEnabled(true);
}

void PlayerSupplies::IsNearToDieDangerHealthZone() {
  GameStateHandler* state = GameStateHandler::Instance();
  if (!state || state->recoveryHealthPanelPopUpFlag) return;
  state->recoveryHealthPanelPopUpFlag = true;
  if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) {
    SetShown(registry->ui.recoverHealthPannel, true);  // the panel's own start sets the time scale to 0
    SetShown(registry->ui.playerControlsPanel, false);
  }
  world().timeScales().Hold(time_layer::kRecoveryOffer, kOfferTimeScale);
}

}  // namespace ramblast

using ramblast::PlayerSupplies;
REGISTER_BEHAVIOUR(PlayerSupplies,
    Op("GetButtonDownShootBullet", &PlayerSupplies::GetButtonDownShootBullet),
    Op("GetButtonUpShootBullet", &PlayerSupplies::GetButtonUpShootBullet),
    Op("GetButtonDownShootMissile", &PlayerSupplies::GetButtonDownShootMissile),
    Op("GetButtonUpShootMissile", &PlayerSupplies::GetButtonUpShootMissile),
    Op("GetButtonDownNOSGas", &PlayerSupplies::GetButtonDownNOSGas),
    Op("GetButtonUpNOSGas", &PlayerSupplies::GetButtonUpNOSGas),
    Op("UpdateShootingButtonsUi", &PlayerSupplies::UpdateShootingButtonsUi),
    Op("UpdateNosButtonUi", &PlayerSupplies::UpdateNosButtonUi),
    Op("UpdateHealthSlider", &PlayerSupplies::UpdateHealthSlider),
    Op("UpdateHealthButtonUi", &PlayerSupplies::UpdateHealthButtonUi),
    // The form with a fraction comes first: a call without an argument falls through to the kit use.
    Op("RecoverHealth", static_cast<void (PlayerSupplies::*)(float)>(&PlayerSupplies::RecoverHealth)),
    Op("RecoverHealth", static_cast<void (PlayerSupplies::*)()>(&PlayerSupplies::RecoverHealth)),
    Op("IsNearToDieDangerHealthZone", &PlayerSupplies::IsNearToDieDangerHealthZone))
