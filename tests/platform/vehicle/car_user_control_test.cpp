// Keyboard, gamepad and on-screen buttons reach the player car's controls.
#include "platform/input/input_system.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/car_user_control.h"
#include "vehicle_fixture.h"

using namespace rb;
using rb::test::VehicleTest;

namespace {
// The world gets an input system at order -100, and the player car and the control component sit
// on two separate objects. The setup never hands the car to the component: the "Player" tag is
// what ties them together, so a test that drops the tag loses the link.
struct CarUserControlTest : VehicleTest {
  InputSystem* input = nullptr;
  CarController* car = nullptr;
  CarUserControl* hands = nullptr;
  void SetUp() override {
    input = static_cast<InputSystem*>(world.AddSystem(std::make_unique<InputSystem>(world), -100));
    Ground();
    car = Car("Player", {0, 1.2f, 0});
    car->gameObject()->tag = "Player";
    hands = world.CreateObject("Controls")->AddComponent<CarUserControl>();
    // Six frames pass here, so the tagged car is already the active player when a test injects its
    // first input.
    Seconds(0.1f);
  }
  // The button has no canvas or rectangle, so tests press it by calling PointerDown and PointerUp
  // themselves.
  ui::Button* Button(const char* name) {
    return world.CreateObject(name, hands->gameObject())->AddComponent<ui::Button>();
  }
};
}  // namespace

TEST_F(CarUserControlTest, KeysAndPadDriveTheActivePlayerCar) {
  // Key::Unknown and PadAxis::Count stand for "no key" and "no axis" in the table, and the loop
  // skips injecting them.
  struct Case { Key key; PadAxis axis; float axisValue; float throttle, brake, steer; bool boost; };
  const Case cases[] = {
      {Key::Up, PadAxis::Count, 0, 1, 0, 0, false},
      {Key::S, PadAxis::Count, 0, 0, 1, 0, false},
      {Key::Right, PadAxis::Count, 0, 0, 0, 1, false},
      {Key::A, PadAxis::Count, 0, 0, 0, -1, false},
      {Key::LeftShift, PadAxis::Count, 0, 0, 0, 0, true},
      {Key::Unknown, PadAxis::TriggerRight, 1, 1, 0, 0, false},
      {Key::Unknown, PadAxis::TriggerLeft, 1, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    if (c.key != Key::Unknown) input->InjectKey(c.key, true);
    if (c.axis != PadAxis::Count) input->InjectPadAxis(c.axis, c.axisValue);
    world.Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(car->controls.throttle, c.throttle) << KeyName(c.key);
    EXPECT_FLOAT_EQ(car->controls.brake, c.brake) << KeyName(c.key);
    EXPECT_FLOAT_EQ(car->controls.steer, c.steer) << KeyName(c.key);
    EXPECT_EQ(car->controls.boost, c.boost) << KeyName(c.key);
    // Letting go and running one more frame returns the controls to neutral; otherwise one case's
    // input would still be held in the next.
    if (c.key != Key::Unknown) input->InjectKey(c.key, false);
    if (c.axis != PadAxis::Count) input->InjectPadAxis(c.axis, 0);
    world.Frame(1.0 / 60.0);
  }
}

TEST_F(CarUserControlTest, OnScreenButtonsCountWhileHeldAndSteeringEasesIn) {
  hands->gasButton = Button("Gas");
  hands->steerRightButton = Button("Right");
  ui::Rect rect{{0, 0}, {100, 100}};
  hands->gasButton->PointerDown({50, 50}, rect);
  hands->steerRightButton->PointerDown({50, 50}, rect);
  world.Frame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(car->controls.throttle, 1.0f);
  EXPECT_GT(car->controls.steer, 0.0f);
  // One frame is 1/60 s, so the steering has only begun to move, while the throttle is already at
  // 1. The full second that follows lets it reach the lock.
  EXPECT_LT(car->controls.steer, 0.2f);  // not full lock at once
  Seconds(1);
  EXPECT_FLOAT_EQ(car->controls.steer, 1.0f);
  hands->gasButton->PointerUp(true);
  hands->steerRightButton->PointerUp(true);
  Seconds(1);
  EXPECT_FLOAT_EQ(car->controls.throttle, 0.0f);
  EXPECT_FLOAT_EQ(car->controls.steer, 0.0f);
}

TEST_F(CarUserControlTest, HidingTheControlsLetsGoOfTheCar) {
  input->InjectKey(Key::Up, true);
  world.Frame(1.0 / 60.0);
  ASSERT_FLOAT_EQ(car->controls.throttle, 1.0f);
  hands->gameObject()->SetActive(false);
  // No frame runs between hiding and this check, and the Up key is still held, so the throttle has
  // to be dropped during the deactivation itself.
  EXPECT_FLOAT_EQ(car->controls.throttle, 0.0f);
}
