// Spinning, scrolling and hovering props: the curve-driven rotator, the texture scroll, and the hover on
// real time.
#include <gtest/gtest.h>

#include <cmath>

#include "ambient/motion_behaviours.h"
#include "platform/core/world.h"
#include "platform/core/content_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_test_support.h"

using namespace ramblast;

namespace {

void Step(rb::World& w, int frames, double dt = 1.0 / 50) {
  for (int i = 0; i < frames; ++i) w.Frame(dt);
}

TEST(Rotator, AddsCurveTimesSpeedToTheYawEveryFrameAndLevelsTheObject) {
  rb::World w;
  rb::GameObject* coin = w.CreateObject("coin");
  coin->transform().SetEulerAngles({30, 10, 45});  // tilted as placed
  auto* r = coin->AddComponent<Rotator>();
  r->curve = rb::AnimationCurve::Linear(0, 0, 1, 1);  // the step grows with time
  r->speed = 10;
  Step(w, 1);
  EXPECT_NEAR(r->time, 0.02f, 1e-6);
  glm::vec3 e = coin->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  // The yaw read back from the tilted rotation, plus curve(0.02) × 10.
  float yawBefore = rb::Transform::EulerFromQuat(rb::Transform::QuatFromEuler({30, 10, 45})).y;
  EXPECT_NEAR(e.y, yawBefore + 0.2f, 1e-3);
  Step(w, 4);  // steps of 0.4, 0.6, 0.8, 1.0 degrees
  EXPECT_NEAR(coin->transform().eulerAngles().y, yawBefore + 3.0f, 1e-3);
}

TEST(Rotator, StartsFromItsAuthoredTimeAndStepsPerFrameEvenWhenPaused) {
  rb::World w;
  auto* r = w.CreateObject("beacon")->AddComponent<Rotator>();
  r->curve = rb::AnimationCurve::Parse(nlohmann::json::parse(R"({"keys": [[0, 1], [1, 1]]})"));
  r->speed = 90;
  r->time = 5;  // authored start time: the clamped curve still gives 1
  Step(w, 2);
  float yaw = r->transform().eulerAngles().y;
  EXPECT_NEAR(yaw, 180, 1e-3);
  w.time().SetTimeScale(0);
  Step(w, 3);
  EXPECT_NEAR(r->time, 5.04f, 1e-5);
  // Paused: the time stays, but the curve's value is still added each frame, as authored.
  EXPECT_NEAR(r->transform().eulerAngles().y, std::fmod(180 + 3 * 90, 360), 1e-3);
}

TEST(Rotator, ContentAuthorsItsCurveAndAMistakeNamesTheFieldAndTheKey) {
  rb::World w;
  EXPECT_EQ(rb::test::SceneError(w.content(), nlohmann::json::parse(R"([{"type": "Rotator", "speed": 2,
      "curve": {"keys": [[0, 0], [0.5, 1, 2, 2], [1, 0]], "postWrap": "pingPong"}}])")), "");
  const std::pair<const char*, const char*> mistakes[] = {
      {R"([{"type": "Rotator", "curve": [[0, 0], [0, 1]]}])", "key 1"},
      {R"([{"type": "Rotator", "curve": {"keys": [[0, "fast"]]}}])", "key 0 value"},
      {R"([{"type": "Rotator", "curve": {"keys": [], "postWrap": "bounce"}}])", "postWrap"},
  };
  for (auto [behaviours, named] : mistakes) {
    std::string error = rb::test::SceneError(w.content(), nlohmann::json::parse(behaviours));
    EXPECT_NE(error.find("Rotator.curve"), std::string::npos) << error;
    EXPECT_NE(error.find(named), std::string::npos) << error;
  }
}

TEST(OffSetOfObject, ScrollsTheTextureWithGameTimeAndStaysSmall) {
  rb::World w;
  rb::GameObject* belt = w.CreateObject("belt");
  auto* mesh = belt->AddComponent<rb::MeshRenderer>();
  auto* scroll = belt->AddComponent<OffSetOfObject>();
  Step(w, 25);  // 0.5 s at the default 0.5 per second on both axes
  EXPECT_NEAR(mesh->material.offset.x, 0.25f, 1e-4);
  EXPECT_NEAR(mesh->material.offset.y, 0.25f, 1e-4);
  scroll->ScrolX = 3;
  scroll->ScrolY = -1;
  w.time().SetTimeScale(0.5f);
  Step(w, 25);  // game time 0.75: 2.25 and -0.75, the same picture as 0.25 and -0.75
  EXPECT_NEAR(mesh->material.offset.x, 0.25f, 1e-4);
  EXPECT_NEAR(mesh->material.offset.y, -0.75f, 1e-4);
}

TEST(OffSetOfObject, WithoutAMeshItDoesNothing) {
  rb::World w;
  w.CreateObject("empty")->AddComponent<OffSetOfObject>();
  EXPECT_NO_FATAL_FAILURE(Step(w, 3));
}

TEST(Hover, BobsOnRealTimeEvenWhenTheGameIsPaused) {
  rb::World w;
  rb::GameObject* holder = w.CreateObject("pickup");
  holder->transform().SetPosition({5, 2, 5});
  rb::GameObject* icon = w.CreateObject("icon", holder);
  icon->transform().SetLocalPosition({1, 1, 1});
  icon->AddComponent<Hover>();
  w.time().SetTimeScale(0);
  for (int frames : {1, 40, 100}) {
    Step(w, frames);
    double t = w.time().realtimeSinceStartup();
    glm::vec3 p = icon->transform().localPosition();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(p.y, 0.1 * std::sin(1.2 * t), 1e-5) << t;
  }
  EXPECT_GT(w.time().realtimeSinceStartup(), 2.5);  // far enough round the sine to change sign
}

}  // namespace
