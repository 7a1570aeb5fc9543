#include "resources/player_car_controller.h"

#include <string>

#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "persistence/pref_keys.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/weapons/weapon_controller.h"
#include "resources/pickups_handler.h"
#include "resources/player_supplies.h"

namespace ramblast {

namespace {
void RefreshShootingUi() {
  if (PlayerSupplies* s = PlayerSupplies::Instance()) s->UpdateShootingButtonsUi();
}
}  // namespace

void PlayerCarController::CheckShootingInput() {
  if (!weaponController) weaponController = GetComponentInChildren<rb::WeaponController>(true);
  if (!CompareTag(PlayerPrefsHandler::playerTag)) return;
  GameStateHandler* state = GameStateHandler::Instance();
  if (!state || !weaponController) return;
  const double t = time().time();
  if (state->ShootBulletInputFlag || state->bulletShotRequested) ShootKind(rb::LauncherKind::MachineGun, t);
  if (state->ShootMissileInputFlag || state->missileShotRequested) ShootKind(rb::LauncherKind::Missile, t);
}

// A launcher may fire once the interval since the last shot of its kind has passed and it is ready by its
// own rhythm (its next-fire time, which is its last shot + its interval) and not reloading. Only a shot that
// really left takes ammunition from the store.
void PlayerCarController::ShootKind(rb::LauncherKind kind, double t) {
  const bool missile = kind == rb::LauncherKind::Missile;
  float& lastShot = missile ? missileLastTimeShoot : bulletLastTimeShoot;
  const size_t count = weaponController ? weaponController->launchers.size() : 0;
  for (size_t i = 0; i < count; ++i) {
    rb::WeaponController* weapons = weaponController.get();  // a shot may run code that removes it
    if (!weapons || i >= weapons->launchers.size()) return;
    const rb::Launcher& l = weapons->launchers[i];
    if (l.kind != kind) continue;
    if (!(t > lastShot + l.fireInterval) || t < l.nextFireTime || l.isReloading) continue;

    const int stored = missile ? PlayerPrefsHandler::MissileCount() : PlayerPrefsHandler::BulletCount();
    if (stored >= 1) {
      bool shot;
      if (missile) {
        shot = weapons->LaunchWeapon(static_cast<int>(i));
        lastShot = static_cast<float>(t);
      } else {
        lastShot = static_cast<float>(t);
        shot = weapons->LaunchWeapon(static_cast<int>(i));
      }
      if (shot) {
        if (GameStateHandler* state = GameStateHandler::Instance())
          (missile ? state->missileShotRequested : state->bulletShotRequested) = false;
        // Read afresh: the shot itself may have changed the store (a pickup hit by the round, say).
        if (missile) PlayerPrefsHandler::SetMissileCount(AddCounter(PlayerPrefsHandler::MissileCount(), -1));
        else PlayerPrefsHandler::SetBulletCount(AddCounter(PlayerPrefsHandler::BulletCount(), -1));
      }
    } else {
      GameStateHandler* state = GameStateHandler::Instance();
      if (state) {
        (missile ? state->ShootMissileInputFlag : state->ShootBulletInputFlag) = false;
        (missile ? state->missileShotRequested : state->bulletShotRequested) = false;
      }
      if (GameObjectsContainer* registry = GameObjectsContainer::Instance()) {
        SetShown(missile ? registry->ui.missileShootingButton : registry->ui.bulletShootingButton, false);
        if (auto* models = registry->Player_PickUp_Component<PickUpsHandler>())
          SetShown(missile ? models->missileShooterObject : models->bulletShooterObject, false);
      }
    }
    RefreshShootingUi();
  }
}

void PlayerCarController::AfterFrameUpdate() {
  if (_tag != PlayerPrefsHandler::playerTag) return;
  GameObjectsContainer* registry = GameObjectsContainer::Instance();
  rb::ui::Image* gauge = registry ? registry->ui.nosImage.get() : nullptr;
  if (nitroGauge > kNitroLowLevel) {
    if (gauge) gauge->SetFillAmount(nitroGauge / 100.0f);
    return;
  }
  nosCounter = PlayerPrefsHandler::NosCount();
  if (nosCounter >= 1) {
    nitroGauge = 100;
    PlayerPrefsHandler::SetNosCount(AddCounter(PlayerPrefsHandler::NosCount(), -1));
    nosCounter -= 1;
    if (registry) SetText(registry->ui.nosCountText, std::to_string(nosCounter));
  }
  if (gauge) gauge->SetFillAmount(0.0f);  // the refilled gauge shows from the next frame
}

}  // namespace ramblast

using ramblast::PlayerCarController;
REGISTER_BEHAVIOUR(PlayerCarController, Extends<rb::CarController>(),
    Field("_tag", &PlayerCarController::_tag),
    Op("CheckShootingInput", &PlayerCarController::CheckShootingInput))
