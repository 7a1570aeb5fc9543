/*
 * Turns the AI driver's wishes to fire into launches. Start subscribes to the driver on the same
 * object and keeps the listener id, Fire checks the request and counts the launches that succeed,
 * and OnDestroy uses the id to unsubscribe.
 */
#include "enemies/enemies_shoot.h"

#include "platform/core/registry.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/weapons/weapon_controller.h"

namespace ramblast {

rb::GameObject* EnemiesShoot::WeaponControllerGameObject() const {
  rb::WeaponController* w = weaponController.get();
  return w ? w->gameObject() : nullptr;
}

bool EnemiesShoot::Fire(int index) {
  rb::WeaponController* weapons = weaponController.get();
  if (!weapons || index < 0 || static_cast<size_t>(index) >= weapons->launchers.size()) return false;
  // A launcher whose parts are hidden is not fitted on this vehicle.
  const rb::Ref<rb::GameObject>& parts = weapons->launchers[static_cast<size_t>(index)].kind == rb::LauncherKind::Missile
                                             ? missileGameOjectReferences
                                             : bulletGameOjectReferences;
  // An unset parts reference does not block the launch; parts that are set but inactive do.
  if (parts && !parts->activeInHierarchy()) return false;
  if (!weapons->LaunchWeapon(index)) return false;
  ++shotsFired_;
  return true;
}

void EnemiesShoot::Start() {
  rb::AIDriver* driver = GetComponent<rb::AIDriver>();
  if (!driver) return;
  driver_ = driver;
  // The listener holds a reference instead of a bare this and checks it on each call, so a wish
  // that arrives when the reference is empty is ignored.
  rb::Ref<EnemiesShoot> self(this);
  listener_ = driver->onWantsToFire.Subscribe([self](int index) {
    if (EnemiesShoot* s = self.get()) s->Fire(index);
  });
}

void EnemiesShoot::OnDestroy() {
  // driver_ is empty when Start found no driver, and then there is nothing to unsubscribe.
  if (rb::AIDriver* driver = driver_.get()) driver->onWantsToFire.Unsubscribe(listener_);
}

}  // namespace ramblast

using ramblast::EnemiesShoot;
REGISTER_BEHAVIOUR(EnemiesShoot,
    Field("bulletGameOjectReferences", &EnemiesShoot::bulletGameOjectReferences),
    Field("missileGameOjectReferences", &EnemiesShoot::missileGameOjectReferences),
    Field("weaponController", &EnemiesShoot::weaponController),
    Field("isBoss", &EnemiesShoot::isBoss),
    Field("isFirstEnemy", &EnemiesShoot::isFirstEnemy),
    Op("Fire", &EnemiesShoot::Fire))
