/*
 * Keeps each launcher's rounds, spare clips, firing interval and reload timer, and decides when a
 * shot may leave. LaunchWeapon asks CanFire, spends a round, calls Shoot and starts a reload if
 * the clip is then empty. Reloads have no callback of their own: Update and CanFire compare the
 * game clock with the stored end time through AdvanceReload.
 */
#include "platform/weapons/weapon_controller.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/weapons/damage.h"

namespace rb {

void WeaponController::Awake() {
  for (size_t i = 0; i < launchers.size(); ++i)
    if (launchers[i].kind == LauncherKind::Missile && !launchers[i].projectile)
      log::Error("'{}': missile launcher {} has no projectile template; it will not fire", gameObject()->Path(), i);
}

// The pointer leads into the vector, so it is good only until the list is resized or replaced.
Launcher* WeaponController::At(int index) {
  if (index < 0 || static_cast<size_t>(index) >= launchers.size()) return nullptr;
  return &launchers[static_cast<size_t>(index)];
}

int WeaponController::IndexOf(LauncherKind kind) const {
  for (size_t i = 0; i < launchers.size(); ++i)
    if (launchers[i].kind == kind) return static_cast<int>(i);
  return -1;
}

GameObject* WeaponController::shooter() const {
  if (GameObject* o = owner.get()) return o;
  GameObject* top = gameObject();
  for (GameObject* o = gameObject(); o; o = o->parent()) {
    // The search starts at the controller's own object, so the nearest DamageComponent wins; top
    // trails the loop and ends as the root.
    if (o->GetComponent<DamageComponent>()) return o;
    top = o;
  }
  return top;
}

// A reload completes by itself once its time has come, whether or not anyone is firing. A clip is taken
// only if one is left then (the game may have rewritten the ammunition meanwhile).
void WeaponController::AdvanceReload(Launcher& l, double now) {
  if (!l.isReloading || now < l.reloadEndTime) return;
  l.isReloading = false;
  if (l.spareClips > 0) {
    l.spareClips -= 1;
    // Rounds still in the old clip are not carried over: with 3 left and a clip size of 30, the
    // reload gives 30, not 33.
    l.roundsInClip = l.clipSize;
  }
}

void WeaponController::StartReload(Launcher& l, double now) {
  if (l.isReloading || l.spareClips <= 0) return;
  l.isReloading = true;
  l.reloadEndTime = now + l.reloadTime;
  AdvanceReload(l, now);  // a reload time of 0 completes at once
}

void WeaponController::Reload(int index) {
  if (Launcher* l = At(index)) StartReload(*l, time().time());
}

void WeaponController::Update() {
  const double now = time().time();
  for (auto& l : launchers) AdvanceReload(l, now);
}

bool WeaponController::CanFire(int index) {
  Launcher* l = At(index);
  if (!l) return false;
  const double now = time().time();
  // Finishes a reload that is already due, so a shot asked for before this frame's Update still
  // finds the full clip.
  AdvanceReload(*l, now);
  if (!isActiveAndEnabled()) return false;
  if (l->isReloading || now < l->nextFireTime || l->roundsInClip <= 0) return false;
  return l->kind == LauncherKind::MachineGun || static_cast<bool>(l->projectile);
}

bool WeaponController::LaunchWeapon(int index) {
  Launcher* l = At(index);
  if (!l) {
    log::Warn("'{}': no launcher {} (it has {})", gameObject()->Path(), index, launchers.size());
    return false;
  }
  const double now = time().time();
  if (!CanFire(index)) {
    // Pulling the trigger on an empty clip starts the reload but returns false, even when a reload
    // time of 0 refills it at once; the next call can fire.
    if (isActiveAndEnabled() && !l->isReloading && l->roundsInClip <= 0) StartReload(*l, now);
    return false;
  }
  // Round and interval are spent before the shot, so game code run by the hit cannot fire the same
  // round again. Fired at 10.0 with an interval of 0.25, the launcher refuses until 10.25.
  l->roundsInClip -= 1;
  l->nextFireTime = now + l->fireInterval;
  Shoot(*l);
  // The shot ran other code (hits, deaths, new objects): take the launcher afresh.
  l = At(index);
  if (l && l->roundsInClip <= 0) StartReload(*l, now);
  onLaunch.Invoke(index);
  return true;
}

REGISTER_BEHAVIOUR(WeaponController,
    Field("launchers", &WeaponController::launchers),
    Field("owner", &WeaponController::owner),
    Field("onLaunch", &WeaponController::onLaunch),
    Op("LaunchWeapon", &WeaponController::LaunchWeapon),
    Op("Reload", &WeaponController::Reload))

}  // namespace rb
