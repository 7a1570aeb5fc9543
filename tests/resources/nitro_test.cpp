// Nitro in play: the refill from stored charges, the nitro button's display, and the chase camera's nitro
// effect (push, wider view, speed lines).
#include <cmath>

#include "level/game_state_handler.h"
#include "persistence/player_prefs_handler.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/ui/graphic.h"
#include "resources/nitro_chase_camera.h"
#include "resources/nos_handler.h"
#include "resources/player_car_controller.h"
#include "resources/player_supplies.h"
#include "resources_test_support.h"

using namespace ramblast;
using namespace ramblast::test;

namespace {

const char* kNosButton = "/Canvas/Hud/NosButton";

class Nitro : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    StartLevel();
  }
  float Gauge() const { return ui().nosImage->GetFillAmount(); }
  NitroChaseCamera* Camera() const { return Find("/Camera")->GetComponent<NitroChaseCamera>(); }
  rb::ParticleEffect* SpeedLines() const { return ui().CameraParticle.get(); }
  float Kmh() const { return std::abs(Car()->speed()); }
};

TEST_F(Nitro, ALowGaugeTakesOneStoredCharge) {
  struct Case {
    float gauge;        // the car's gauge before the frame
    int charges;
    const char* tag;
    float gaugeAfter;   // the car's gauge after the frame
    int chargesAfter;
    const char* label;  // the nitro count label after the frame
  };
  for (const Case& c : {Case{3.0f, 0, "Player", 3.0f, 0, "x"}, Case{3.0f, 2, "Player", 100.0f, 1, "1"},
                        Case{3.0f, 2, "", 3.0f, 2, "x"},
                        Case{5.0f, 2, "Player", 100.0f, 1, "1"}}) {  // 5 itself is low
    SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << ", " << c.charges << " charges, tag '" << c.tag
                                    << "'");
    PlayerPrefsHandler::SetNosCount(c.charges);
    SetShown(ui().VeradidNosButton, true);
    SetText(ui().nosCountText, "x");
    Car()->_tag = c.tag;
    Car()->nitroGauge = c.gauge;
    Car()->nitroRecoverPerSecond = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(Car()->nitroGauge, c.gaugeAfter);
    EXPECT_EQ(PlayerPrefsHandler::NosCount(), c.chargesAfter);
    EXPECT_EQ(Label("/Canvas/Hud/NosButton/Count"), c.label);
    EXPECT_TRUE(Shown(kNosButton));  // a refill leaves the button as it was
    const bool refills = c.tag == std::string("Player");
    if (refills) {
      EXPECT_FLOAT_EQ(Gauge(), 0.0f);  // this frame: empty
    }
    Frames(1);
    if (refills) {
      EXPECT_FLOAT_EQ(Gauge(), c.gaugeAfter > 5 ? 1.0f : 0.0f);
    }
  }
}

TEST_F(Nitro, TheGaugeImageFollowsTheGaugeAboveFive) {
  Car()->nitroRecoverPerSecond = 0;
  for (float gauge : {42.0f, 5.5f}) {  // just above five takes no charge either
    SCOPED_TRACE(testing::Message() << "gauge " << gauge);
    Car()->nitroGauge = gauge;
    PlayerPrefsHandler::SetNosCount(3);
    Frames(1);
    EXPECT_FLOAT_EQ(Car()->nitroGauge, gauge);
    EXPECT_FLOAT_EQ(Gauge(), gauge / 100);
    EXPECT_EQ(PlayerPrefsHandler::NosCount(), 3);
  }
}

TEST_F(Nitro, NosButtonShowsTheStoredCharges) {
  for (int charges : {0, 1, 7}) {
    PlayerPrefsHandler::SetNosCount(charges);
    Supplies()->UpdateNosButtonUi();
    EXPECT_EQ(Label("/Canvas/Hud/NosButton/Count"), std::to_string(charges));
    EXPECT_EQ(Shown(kNosButton), charges > 0);
  }
}

TEST_F(Nitro, HeldBelowFiftyPushesTheCarAndWidensTheView) {
  Press(kNosButton);
  Frames(30);
  const glm::vec3 v = Body()->velocity();
  EXPECT_GT(v.z, 1.0f);  // pushed along its heading (+Z), 10 N on 1 kg
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_TRUE(SpeedLines()->isPlaying());
  EXPECT_FLOAT_EQ(Car()->controls.throttle, 1.0f);
  NitroChaseCamera* cam = Camera();
  EXPECT_NEAR(cam->targetFieldOfView,
              ClampedLerp(cam->minimumFieldOfView, cam->maximumFieldOfView + 15, Kmh() / 70), 0.01f);
}

TEST_F(Nitro, HeldAtFiftyOrMoreKeepsThrottleAndLinesButNoPushNorView) {
  Press(kNosButton);
  Body()->SetVelocity({0, 0, 50});
  Frames(10);
  EXPECT_NEAR(Body()->velocity().z, 50.0f, 1e-3f);
  EXPECT_TRUE(SpeedLines()->isPlaying());
  EXPECT_FLOAT_EQ(Car()->controls.throttle, 1.0f);
  NitroChaseCamera* cam = Camera();
  // The camera's own speed-dependent choice stands.
  EXPECT_NEAR(cam->targetFieldOfView,
              ClampedLerp(cam->minimumFieldOfView, cam->maximumFieldOfView, Kmh() / cam->speedForMaximumView), 0.01f);
}

TEST_F(Nitro, ReleaseRestoresTheSpeedViewAndStopsTheLinesInTheSameFrame) {
  Press(kNosButton);
  Body()->SetVelocity({0, 0, 20});
  Frames(5);
  ASSERT_TRUE(SpeedLines()->isPlaying());
  Release(kNosButton);
  Frames(1);
  EXPECT_FALSE(SpeedLines()->isPlaying());
  NitroChaseCamera* cam = Camera();
  EXPECT_NEAR(cam->targetFieldOfView, ClampedLerp(cam->minimumFieldOfView, cam->maximumFieldOfView, Kmh() / 150), 0.01f);
}

TEST_F(Nitro, AnEmptyGaugeGivesNoNitroEffect) {
  PlayerPrefsHandler::SetNosCount(0);
  Car()->nitroRecoverPerSecond = 0;
  Car()->nitroGauge = 4;
  Press(kNosButton);
  Frames(10);
  EXPECT_FALSE(SpeedLines()->isPlaying());
  EXPECT_NEAR(Body()->velocity().z, 0.0f, 1e-3f);
}

}  // namespace

namespace {

// The stand-alone nitro button pushes the object tagged "Player" while held, below its top speed, and
// spends no charges.
TEST_F(Nitro, StandAloneNitroButtonPushesWhileHeldBelowItsTopSpeed) {
  rb::GameObject* button = world().CreateObject("Nos Handler");
  auto* nos = button->AddComponent<NosHandler>();
  Frames(1);
  ASSERT_EQ(nos->playerCar.get(), Player());
  PlayerPrefsHandler::SetNosCount(2);
  Car()->_tag = "";  // no refill either
  nos->pointerDown();
  Frames(30);
  EXPECT_GT(Body()->velocity().z, 1.0f);
  nos->pointerUp();
  Frames(1);  // the push of the last held frame still acts in the next step
  const float pushed = Body()->velocity().z;
  Frames(30);
  EXPECT_NEAR(Body()->velocity().z, pushed, 0.05f);
  Body()->SetVelocity({0, 0, 50});
  nos->pointerDown();
  Frames(10);
  EXPECT_NEAR(Body()->velocity().z, 50, 1e-3f);
  EXPECT_EQ(PlayerPrefsHandler::NosCount(), 2);
}

}  // namespace
