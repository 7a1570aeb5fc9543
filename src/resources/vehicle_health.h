#pragma once
// Health of the game's vehicles, player and enemy alike, on top of the level's death hook (VehicleDamage):
//   - hits in both forms ("ApplyDamage" with a damage record, or with a bare whole number);
//   - repair by a fraction of the maximum, which also asks the car to straighten its body;
//   - damage visuals: smoke below a quarter of the starting hit points, bent wheels below a quarter;
//   - on the player's vehicle: the health slider, the low-health warning at M / 10 and the near-death
//     recovery offer at M / 20 (integer divisions, M = maxXp).
//
// Hit with a damage record (amount, owner), H the hit points:
//   ignored while H < 0 or once dead; slider; H -= amount; last hitter = owner; wheels bend (visible ones) below
//   tyresDamages; smoke shown below smokeDamage, hidden otherwise; slider; player only: warning shown at
//   H <= M/10 (text "LOW HEALTH, REFILL QUICKLY") or hidden above; player only: H <= M/20 and more than
//   10 game seconds since the last offer opened by a hit -> open the offer and stop; H <= 0 -> death.
// Hit with a bare amount: ignored while H < 0 or once dead; H -= amount; slider; player at H <= M/20 -> open the offer
//   (never dies this way); otherwise H <= 0 and the level not being won -> death.
//
// Vehicles derive further (ramming); the class placed on vehicle templates is the most derived one.
#include <vector>

#include "level/vehicle_damage.h"

namespace rb {
class CarController;
}

namespace ramblast {

class VehicleHealth : public VehicleDamage {
 public:
  // The warning text shown in the health pop-up.
  static constexpr const char* kLowHealthText = "LOW HEALTH, REFILL QUICKLY";
  // Game seconds that must pass after an offer opened by a hit before a hit may open another one.
  static constexpr float kOfferSpacing = 10.0f;

  // ---- content fields ----
  rb::Ref<rb::GameObject> smokeGameObject;       // smoke effect on the vehicle ("smokeGameObject")
  std::vector<rb::Ref<rb::GameObject>> tyre;     // wheel models that bend when badly damaged ("tyre")

  // ---- set when the component wakes (from the authored hit points "HP", default 100) ----
  int maxXp = 0;                  // maximum hit points: HP truncated
  float smokeDamage = 0;          // HP x 0.25
  float tyresDamages = 0;         // HP x 0.25
  rb::Ref<rb::CarController> carController;  // the car on the same object, whose body a repair restores

  // ---- runtime state ----
  float lastTimeHealthPannelShown = 0;  // game time an offer was last opened by a hit; 0 at start

  // Low-health level L10 = maxXp / 10 and near-death level L20 = maxXp / 20 (integer division).
  float lowHealthLevel() const { return static_cast<float>(maxXp / 10); }
  float nearDeathLevel() const { return static_cast<float>(maxXp / 20); }
  bool isPlayer() const;

  void Awake() override;
  void OnEnable() override;  // hit points back to maxXp
  void Start() override;     // a DeathReward on the same object drops its reward at the death event

 protected:
  void OnHit(const rb::DamageRecord& hit) override;
  void OnBareHit(int amount) override;
  void OnRepair(float fraction) override;

  // Bent wheels and smoke after a damage-record hit.
  void UpdateDamageVisuals();
};

}  // namespace ramblast
