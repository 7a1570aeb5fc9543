#pragma once
// Pickups that add to a stored counter when the player's vehicle drives through their trigger volume.
//
// Health kit, bullets and missiles sit on the grandchild of their prop (root, child, trigger): taking one
// plays its sound at the pickup, shows the vehicle's pickup effect, adds to the counter, refreshes the
// display and hides the whole prop. When the pop-up it tests (the health pop-up for a kit, the damage
// pop-up for ammunition) is not visible, the pickup rewrites the health pop-up's label and hides the
// health pop-up 3 s later; it never shows the pop-up itself.
//
// | pickup        | sound        | counter         | pop-up tested    | label              |
// | HealthPickUp  | "HealthPick" | healthCount + 1 | HealthInfoObject | "HEALTH Picked UP" |
// | BulletPickUp  | "BulletPick" | bulletCount + 25| DamageInfoObject | "Bullet Picked UP" |
// | RocketPickUp  | "RocketPick" | missileCount +10| DamageInfoObject | "Rocket Picked UP" |
//
// A nitro charge (NosPickUp) sits on the prop's trigger object itself and is taken by a vehicle part whose
// parent is tagged "Player" or which is tagged "PlayerC": one charge more, the nitro display refreshed, the
// effect shown by a PickUpsHandler on that very part (if it has one), the prop hidden. No sound, no pop-up.
#include "platform/core/behaviour.h"

namespace ramblast {

class PickUpsHandler;
class PlayerSupplies;

// What tells the three stored-supply pickups apart.
struct SupplyPickUpKind {
  const char* sound;
  void (PickUpsHandler::*effect)();
  int (*stored)();
  void (*store)(int);
  int amount;
  void (PlayerSupplies::*refresh)();
  bool popUpBeforeHiding;   // the kit tests its pop-up before the prop hides, ammunition after
  bool testsHealthPopUp;    // else the damage pop-up
  const char* popUpText;
};

class SupplyPickUp : public rb::Behaviour {
 public:
  static constexpr float kPopUpSeconds = 3.0f;
  void OnTriggerEnter(rb::Collider& other) override;
  // Hides the health pop-up (scheduled 3 s after a pickup rewrote its label).
  void DisableHealthObject();

 protected:
  virtual const SupplyPickUpKind& kind() const = 0;

 private:
  void PopUpStep(const SupplyPickUpKind& k);
  void HidePropRoot();
};

class HealthPickUp : public SupplyPickUp {
 protected:
  const SupplyPickUpKind& kind() const override;
};

class BulletPickUp : public SupplyPickUp {
 protected:
  const SupplyPickUpKind& kind() const override;
};

class RocketPickUp : public SupplyPickUp {
 protected:
  const SupplyPickUpKind& kind() const override;
};

class NosPickUp : public rb::Behaviour {
 public:
  static constexpr const char* kPlayerPartTag = "PlayerC";
  void OnTriggerEnter(rb::Collider& other) override;
};

}  // namespace ramblast
