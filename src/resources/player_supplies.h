#pragma once
// The player's supplies in play, on the game controller's object: the fire and nitro buttons of the
// heads-up display, the refreshes that mirror the stored bullets, missiles, nitro charges and health kits
// on the display, the health-kit use and the near-death recovery offer.
//
// Content binds the buttons to these operations by name on the game controller's object, exactly as if
// they were the controller's own ("GetButtonDownShootBullet", "RecoverHealth", ...). When the level starts
// it shows the supplies on the display (the level's SuppliesDisplay): UpdateShootingButtonsUi,
// UpdateHealthButtonUi, UpdateHealthSlider, UpdateNosButtonUi, in this order.
//
// The stored counters are the single source of truth: every refresh reads them afresh, and whatever a
// launcher counted itself is overwritten.
#include "level/level_hooks.h"
#include "platform/core/behaviour.h"
#include "platform/core/singleton.h"

namespace rb {
class DamageComponent;
}

namespace ramblast {

class PlayerSupplies : public rb::Behaviour, public rb::Singleton<PlayerSupplies>, public SuppliesDisplay {
 public:
  // The time scale behind the open recovery offer: the action runs on at 1 % speed.
  static constexpr float kOfferTimeScale = 0.01f;

  // One per level scene; a later duplicate destroys only its own behaviour.
  void Awake() override;

  // Closes an open recovery offer and goes back to play at full speed, the driving controls shown (not
  // once the win flow has begun: it owns the screen and the time scale then).
  void CloseRecoveryOffer();

  // ---- fire and nitro buttons (press and release) ----
  void GetButtonDownShootBullet();
  void GetButtonUpShootBullet();
  void GetButtonDownShootMissile();
  void GetButtonUpShootMissile();
  void GetButtonDownNOSGas();
  void GetButtonUpNOSGas();

  // The four refreshes below, in the order the level start shows them.
  void ShowSuppliesOnTheHud() override;

  // ---- ammunition and nitro on the display ----
  // Weapon models, fire buttons, the launchers' clips (spare clips = M / clip size, rounds = M mod clip
  // size) and the two ammunition labels, from the stored bullets and missiles.
  void UpdateShootingButtonsUi();
  // The nitro label and button from the stored nitro charges.
  void UpdateNosButtonUi();

  // ---- health ----
  // The health slider: hit points / maximum of the player vehicle.
  void UpdateHealthSlider();
  // The kit label and button from the stored health kits.
  void UpdateHealthButtonUi();
  // Repairs by the fraction given (no kit is spent), then the low-health check with the kit button's pulse.
  void RecoverHealth(float healthToRecover);
  // Uses one health kit: a full repair, if the vehicle is damaged and a kit is stored.
  void RecoverHealth();
  // Opens the recovery offer (once: an open offer stays as it is).
  void IsNearToDieDangerHealthZone();

 private:
  rb::DamageComponent* PlayerDamage() const;
  // The low-health check after a repair; `pulse` also switches the kit button's animation.
  void LowHealthCheckAfterRepair(bool pulse);
};

}  // namespace ramblast
