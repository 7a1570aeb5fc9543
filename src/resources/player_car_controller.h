#pragma once
// The player's car: the vehicle package's car with the game's two steps added.
//   - The shooting step (CheckShootingInput, every physics step, only on a vehicle tagged "Player"):
//     while a fire button is held, each launcher of that kind fires when the shared interval since the
//     last shot of its kind has passed and the launcher is ready; each shot that leaves takes one bullet
//     or missile from the store. With the store empty the fire flag drops and the button and the weapon
//     model hide, so a held button must be pressed again after a refill. A press also asks for one shot,
//     so a tap that is over before the next step still fires once, as soon as the weapon is ready.
//   - The nitro refill (every frame, after the car's own frame work, only where _tag is "Player"): when
//     the gauge falls to 5 or below, one stored nitro charge fills it to 100; the gauge image follows the
//     gauge.
#include <string>

#include "platform/vehicle/car_controller.h"

namespace rb {
class WeaponController;
enum class LauncherKind : int;
}

namespace ramblast {

class PlayerCarController : public rb::CarController {
 public:
  // The gauge level at or below which a stored charge is spent (the package boosts only above it).
  static constexpr float kNitroLowLevel = 5.0f;

  rb::Ref<rb::WeaponController> weaponController;  // found on the vehicle or below it when first needed
  float bulletLastTimeShoot = 0;                    // game time of the last machine-gun shot
  float missileLastTimeShoot = 0;                   // game time of the last missile shot
  int nosCounter = 0;                               // stored charges seen at the last refill check
  std::string _tag;                                 // "Player" on the player's vehicles ("_tag")

  void CheckShootingInput();

 protected:
  void AfterDriveStep() override { CheckShootingInput(); }
  void AfterFrameUpdate() override;

 private:
  // One kind's part of the shooting step.
  void ShootKind(rb::LauncherKind kind, double t);
};

}  // namespace ramblast
