#pragma once
// The weapons of an enemy vehicle: which weapon parts it shows (its AI group decides at spawn: the parts
// and the weapon controller are hidden in the template), whether it is a boss, and whether it was the first
// enemy on the field when it spawned (both read by the cut-scene triggers).
//
// It also carries the driver's wish to fire to the weapons: when the AI driver on the same vehicle asks to
// fire launcher i, launcher i of the weapon controller fires, provided the controller is shown and the parts
// of that launcher's kind are shown (a hidden weapon controller fires nothing).
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace rb {
class AIDriver;
class WeaponController;
}  // namespace rb

namespace ramblast {

class EnemiesShoot : public rb::Behaviour {
 public:
  // ---- content fields, in declaration order ----
  rb::Ref<rb::GameObject> bulletGameOjectReferences;   // the machine-gun parts (hidden in the template)
  rb::Ref<rb::GameObject> missileGameOjectReferences;  // the missile parts (hidden in the template)
  rb::Ref<rb::WeaponController> weaponController;      // its object is hidden in the template
  bool isBoss = false;                                 // authored
  bool isFirstEnemy = false;                           // set at spawn

  rb::GameObject* WeaponControllerGameObject() const;

  // Fires launcher `index` if its weapons are shown; true if a shot left.
  bool Fire(int index);
  int shotsFired() const { return shotsFired_; }

  void Start() override;
  void OnDestroy() override;

 private:
  rb::Ref<rb::AIDriver> driver_;
  int listener_ = 0;
  int shotsFired_ = 0;
};

}  // namespace ramblast
