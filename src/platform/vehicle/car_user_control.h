#pragma once
// The player's hands on the car: keyboard, gamepad and the on-screen driving buttons (steer left, steer
// right, gas, brake, and nitro) written into the controls of the active player car (or of `car`) every
// frame. Keyboard: arrows or WASD steer and drive (down/S brakes, and reverses at a standstill), the
// "Nitro" input boosts (through the on-screen nitro button when there is one), "Handbrake" (H, pad B)
// holds the rear wheels. Gamepad: the left stick steers, the right trigger is gas, the left trigger
// ("Brake") brakes. On-screen buttons count while held; their steering eases in, as a stick would.
//
//   { "type": "CarUserControl", "steerLeftButton": "/Controls/Left", "steerRightButton": "/Controls/Right",
//     "gasButton": "/Controls/Gas", "brakeButton": "/Controls/Brake" }
#include "platform/core/behaviour.h"

namespace rb {

namespace ui {
class Button;
}
class CarController;

class CarUserControl : public Behaviour {
 public:
  Ref<GameObject> car;  // empty: the active player car
  Ref<ui::Button> steerLeftButton;
  Ref<ui::Button> steerRightButton;
  Ref<ui::Button> gasButton;
  Ref<ui::Button> brakeButton;
  Ref<ui::Button> nitroButton;
  float buttonSteerRate = 3.0f;  // steering change per second from the on-screen buttons

  CarController* controlled() const;
  void Update() override;
  void OnDisable() override;

 private:
  float buttonSteer_ = 0;
};

}  // namespace rb
