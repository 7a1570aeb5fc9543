#include "platform/vehicle/car_user_control.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/car_controller.h"

namespace rb {

namespace {
bool Held(const Ref<ui::Button>& b) {
  ui::Button* button = b.get();
  return button && button->isActiveAndEnabled() && button->isPressed();
}
}  // namespace

CarController* CarUserControl::controlled() const {
  if (GameObject* o = car.get()) return o->GetComponent<CarController>();
  return CarController::ActivePlayer();
}

void CarUserControl::Update() {
  CarController* c = controlled();
  if (!c) return;
  InputSystem* in = InputSystem::Of(world());
  float horizontal = in ? in->GetAxis("Horizontal") : 0.0f;
  float vertical = in ? in->GetAxis("Vertical") : 0.0f;
  float gasTrigger = in ? in->GetPadAxis(PadAxis::TriggerRight) : 0.0f;

  // On-screen steering eases toward full lock and back, like a stick.
  float wanted = (Held(steerRightButton) ? 1.0f : 0.0f) - (Held(steerLeftButton) ? 1.0f : 0.0f);
  float step = buttonSteerRate * time().unscaledDeltaTime();
  buttonSteer_ += std::clamp(wanted - buttonSteer_, -step, step);

  CarControls& k = c->controls;
  k.steer = std::clamp(std::abs(horizontal) > std::abs(buttonSteer_) ? horizontal : buttonSteer_, -1.0f, 1.0f);
  k.throttle = std::clamp(std::max({vertical, gasTrigger, Held(gasButton) ? 1.0f : 0.0f}), 0.0f, 1.0f);
  k.brake = std::clamp(std::max({-vertical, in && in->GetButton("Brake") ? 1.0f : 0.0f, Held(brakeButton) ? 1.0f : 0.0f}),
                       0.0f, 1.0f);
  // With an on-screen nitro button the "Nitro" input works that button (its shortcut), so keys and touch
  // share its state; without one the input boosts directly.
  k.boost = nitroButton ? Held(nitroButton) : in && in->GetButton("Nitro");
  k.handbrake = in && in->GetButton("Handbrake");
}

// Let go of everything when the controls go away (a cut-scene hides them): the car must not keep driving.
void CarUserControl::OnDisable() {
  if (CarController* c = controlled()) c->controls = CarControls{};
  buttonSteer_ = 0;
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::CarUserControl, "CarUserControl",
    Field("car", &rb::CarUserControl::car),
    Field("steerLeftButton", &rb::CarUserControl::steerLeftButton),
    Field("steerRightButton", &rb::CarUserControl::steerRightButton),
    Field("gasButton", &rb::CarUserControl::gasButton),
    Field("brakeButton", &rb::CarUserControl::brakeButton),
    Field("nitroButton", &rb::CarUserControl::nitroButton),
    Field("buttonSteerRate", &rb::CarUserControl::buttonSteerRate));
