#pragma once
// A vehicle's weapons: an ordered list of launchers, addressed by their position in the list.
//
//   auto* weapons = vehicle->GetComponentInChildren<rb::WeaponController>(true);
//   weapons->LaunchWeapon(1);        // fires the second launcher if it is ready
//
// LaunchWeapon fires when the controller is active, the launcher is not reloading, its interval has passed
// and its clip holds a round; otherwise it fires nothing (an empty clip with a spare clip left starts the reload). It returns
// whether a shot left, so callers spend their own ammunition only for real shots.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_event.h"
#include "platform/weapons/launcher.h"

namespace rb {

class WeaponController : public Behaviour {
 public:
  std::vector<Launcher> launchers;  // "launchers", in firing-button order
  // "owner": the object named as the cause of this controller's hits, whose own colliders its shots pass
  // through. Unset: the nearest object upwards with a DamageComponent, else the top of the hierarchy.
  Ref<GameObject> owner;
  GameEvent onLaunch;               // "onLaunch": raised with the launcher's index after every shot

  // "LaunchWeapon": fires launcher `index`; true if a shot left.
  bool LaunchWeapon(int index);
  // Whether launcher `index` would fire now (a hidden or disabled controller fires nothing).
  bool CanFire(int index);
  // "Reload": starts reloading launcher `index` if it is not already and a spare clip is left.
  void Reload(int index);
  // The first launcher of a kind, or -1.
  int IndexOf(LauncherKind kind) const;
  GameObject* shooter() const;

  void Awake() override;
  void Update() override;

 private:
  Launcher* At(int index);
  void AdvanceReload(Launcher& l, double now);
  void StartReload(Launcher& l, double now);
  // Sends the shot itself: a ray for a machine gun, a projectile object for a missile.
  void Shoot(Launcher& l);
  void ShootRay(Launcher& l, GameObject& muzzle);
  void ShootProjectile(Launcher& l, GameObject& muzzle);
};

}  // namespace rb
