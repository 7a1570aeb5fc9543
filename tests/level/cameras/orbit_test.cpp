// The showcase cameras: the orbit camera's drag, limits and per-frame turn, and the drag-to-turn camera.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "cameras_test_support.h"
#include "level/cameras/orbit_cameras.h"
#include "platform/input/input_system.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

// Places cameras in a test world, feeds mouse input through the world's input system, steps whole
// frames and compares the cameras' angles and transforms with values worked out here from their
// own speed fields. The orbit tests never assign a target: the camera has to pick up the vehicle
// during its first frame, so a frame runs before its state is read. Input is injected before the
// frame that should react to it.
class Orbit : public CameraStage {
 protected:
  rb::InputSystem& Input() { return *rb::InputSystem::Of(world()); }
  // The angles are set before the component is added, so the camera can take its starting pitch
  // from them.
  CameraClass* OrbitCamera(const glm::vec3& startAngles) {
    rb::GameObject* cam = world().CreateObject("Orbit Camera");
    cam->transform().SetEulerAngles(startAngles);
    return cam->AddComponent<CameraClass>();
  }
};

struct OrbitCase {
  const char* name;
  bool autoRotate, canDrag;
  // The expected outcome. In each row exactly one of the two is true: the drag and the camera's
  // own turn are not added together.
  bool turnsByItself, followsTheDrag;
};

class OrbitModes : public Orbit, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(OrbitModes, TurnsByItselfUnlessDraggingIsAllowedAndAutoRotateIsOff) {
  const OrbitCase& c = GetParam();
  Input().SetScreenSize(1280, 720);
  rb::GameObject* target = Vehicle("Showroom Car", "Player", {3, 0, 4});
  CameraClass* orbit = OrbitCamera({20, 40, 0});
  orbit->AutoRotate = c.autoRotate;
  EXPECT_TRUE(orbit->CallOperation("SetCanDrag", c.canDrag));
  EXPECT_EQ(orbit->canpush, c.canDrag);
  Frames(1);
  EXPECT_EQ(orbit->target.get(), target);
  Input().InjectMouseMove({600, 300});
  Input().InjectMouseButton(rb::MouseButton::Left, true);
  // This frame absorbs the pointer's jump to (600, 300), so the start angles read next hold none
  // of it.
  Frames(1);  // pressed where it stands
  const float x0 = orbit->x, y0 = orbit->y;
  Input().InjectMouseMove({672, 264});  // a drag up and to the right during one frame
  Frames(1);
  const float axisX = Input().GetAxis("Mouse X"), axisY = Input().GetAxis("Mouse Y");
  // With a zero axis the dragging row would pass even if the camera ignored the mouse.
  ASSERT_NE(axisX, 0.0f);
  float x = x0, y = y0;
  if (c.followsTheDrag) {
    x += axisX * orbit->xSpeed * 0.02f;
    y -= axisY * orbit->ySpeed * 0.02f;
  }
  if (c.turnsByItself) x += orbit->rotatespeed;
  EXPECT_NEAR(orbit->x, x, 1e-3f);
  EXPECT_NEAR(orbit->y, std::clamp(y, orbit->yMinLimit, orbit->yMaxLimit), 1e-3f);

  // Its pose: turned (pitch, yaw) and `distance` behind the target along its view, as set after the frame
  // (before this frame's own turn was added).
  const float poseYaw = c.turnsByItself ? orbit->x - orbit->rotatespeed : orbit->x;
  const glm::quat q = rb::Transform::QuatFromEuler({orbit->y, poseYaw, 0});
  const glm::vec3 expected = q * glm::vec3(0, 0, -orbit->distance) + target->transform().position();
  EXPECT_NEAR(glm::distance(orbit->transform().position(), expected), 0.0f, 1e-3f);
  // A rotation keeps lengths, so this holds at every pitch and yaw.
  EXPECT_NEAR(glm::distance(orbit->transform().position(), target->transform().position()), orbit->distance, 1e-3f);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, OrbitModes, ::testing::Values(
    OrbitCase{"AutoRotating", true, false, true, false},
    OrbitCase{"NoDraggingEvenWithoutAutoRotate", false, false, true, false},
    OrbitCase{"AutoRotateIgnoresTheDrag", true, true, true, false},
    OrbitCase{"Dragging", false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Orbit, PitchStartsWhereTheCameraLooksAndStaysWithinItsLimits) {
  Vehicle("Showroom Car", "Player", {0, 0, 0});
  CameraClass* up = OrbitCamera({-10, 0, 0});  // looking slightly up
  CameraClass* steep = OrbitCamera({85, 0, 0});
  Frames(1);
  // Read as 350 instead of -10, this pitch would be clamped to the upper limit.
  EXPECT_NEAR(up->y, -10.0f, 1e-3f);
  EXPECT_NEAR(steep->y, 80.0f, 1e-3f);
  EXPECT_FLOAT_EQ(CameraClass::ClampAngle(-380, -20, 80), -20.0f);
  // The angle is wrapped before it is clamped: 400 becomes 40, although 400 itself lies within
  // these limits.
  EXPECT_FLOAT_EQ(CameraClass::ClampAngle(400, -400, 400), 40.0f);
}

TEST_F(Orbit, WithNoTargetItStandsButKeepsCountingItsTurn) {
  CameraClass* orbit = OrbitCamera({20, 0, 0});
  const glm::vec3 where = orbit->transform().position();
  Frames(3);
  EXPECT_EQ(orbit->target.get(), nullptr);
  EXPECT_EQ(orbit->transform().position(), where);
  // The yaw starts at 0 and gains rotatespeed in each of the three frames.
  EXPECT_NEAR(orbit->x, 3 * orbit->rotatespeed, 1e-3f);
}

TEST_F(Orbit, TheFingerCameraTurnsByTheDragOrItsOwnSpeedAndTheOtherFollows) {
  rb::GameObject* turned = world().CreateObject("Turntable");
  rb::GameObject* follower = world().CreateObject("Follower");
  auto* finger = world().CreateObject("Finger Camera")->AddComponent<CameraRotateWithFinger>();
  finger->targetcamera = turned;
  finger->VeradidObj = follower;
  finger->speed = 30;
  Frames(60);  // one second idle
  EXPECT_NEAR(turned->transform().eulerAngles().y, 30.0f, 0.01f);
  EXPECT_GT(follower->transform().eulerAngles().y, 1.0f);
  EXPECT_LT(follower->transform().eulerAngles().y, 30.0f);

  Input().InjectMouseMove({400, 300});
  Input().InjectMouseButton(rb::MouseButton::Left, true);
  Frames(1);  // the press remembers where the finger is
  EXPECT_EQ(finger->prevPos, glm::vec2(400, 300));
  const float before = turned->transform().eulerAngles().y;
  Input().InjectMouseMove({450, 300});
  Frames(1);
  // The drag replaces the idle turn: another 30 / 60 = 0.5 degrees in this frame would break the
  // tolerance.
  EXPECT_NEAR(turned->transform().eulerAngles().y, before - 10.0f, 0.01f) << "50 pixels right: 10 degrees back";
  EXPECT_EQ(finger->prevPos, glm::vec2(450, 300));
}

}  // namespace
