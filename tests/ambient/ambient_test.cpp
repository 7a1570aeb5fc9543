// Small scene behaviours: timed hiding and removal, per-frame and per-second turning.
#include <gtest/gtest.h>

#include "ambient/lifetime_behaviours.h"
#include "ambient/motion_behaviours.h"
#include "platform/core/world.h"

using namespace ramblast;

namespace {
// Runs the timed and turning behaviours in small worlds and checks the exact frame on which each
// takes effect. Step advances a world by whole frames of a fixed length, so every delay turns into
// a frame count. A delay counted from Start begins at the end of the first frame's time step, not
// at zero, which accounts for the one extra frame in the sums.
void Step(rb::World& w, int frames, double dt = 1.0 / 60) {
  for (int i = 0; i < frames; ++i) w.Frame(dt);
}
}  // namespace

TEST(Ambient, DisableAfterTimeSchedulesANewHideEachTimeItIsShown) {
  rb::World w;
  rb::GameObject* o = w.CreateObject("toast");
  o->AddComponent<DisableAfterTime>()->waitTime = 1.0f;  // set after OnEnable: this first hide is at 0
  Step(w, 1);
  EXPECT_FALSE(o->activeSelf());
  o->SetActive(true);
  Step(w, 59);
  EXPECT_TRUE(o->activeSelf());
  Step(w, 1);
  EXPECT_FALSE(o->activeSelf());
  o->SetActive(true);
  Step(w, 60);
  EXPECT_FALSE(o->activeSelf());
}

TEST(Ambient, DisableObjectAndTheAdsLoadPanelDestroyTheirObjects) {
  rb::World w;
  rb::Ref<rb::GameObject> a(w.CreateObject("debris"));
  a->AddComponent<DisableObject>()->time = 0.5f;
  rb::Ref<rb::GameObject> b(w.CreateObject("panel"));
  b->AddComponent<DestroyAdsLoadPannel>();
  // With Start at 1/60 s, the panel's 0.3 s end on frame 1 + 18 = 19 and the debris's 0.5 s on
  // frame 1 + 30 = 31. The steps of 17, 2 and 12 stop around those frames.
  Step(w, 17);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  Step(w, 2);  // 0.3 s
  EXPECT_FALSE(b);
  Step(w, 12);  // 0.5 s after Start
  EXPECT_FALSE(a);
}

TEST(Ambient, DontDestroyOnLoadInstanceKeepsItsObjectAcrossScenes) {
  rb::World w;
  rb::GameObject* o = w.CreateObject("music");
  o->AddComponent<DontDestroyOnLoadInstance>();
  EXPECT_EQ(o->scene(), &w.persistentScene());
}

TEST(Ambient, RotatingUIStepsPerFrameObjectRotatorPerSecond) {
  for (double dt : {1.0 / 30, 1.0 / 60}) {
    rb::World w;
    auto* spinner = w.CreateObject("spinner")->AddComponent<RotatingUI>();
    spinner->rotationSpeed = 1.0f;
    auto* fan = w.CreateObject("fan")->AddComponent<ObjectRotator>();
    fan->objectSpeed = 2.0f;
    fan->objectRotation = {0, 45, 0};
    // Gives 16 frames at 1/30 s and 31 at 1/60 s. The spinner turns one degree a frame, so 16 or
    // 31 degrees; the fan turns 2 × 45 = 90 degrees a second, so 48 or 46.5.
    const int frames = static_cast<int>(std::lround(0.5 / dt)) + 1;  // every frame, the first too, turns both
    Step(w, frames, dt);
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, frames * 1.0f, 1e-2) << dt;
    EXPECT_NEAR(fan->transform().localEulerAngles().y, 90.0f * frames * dt, 1e-2) << dt;
  }
}
