// The look-at constraint: weighted sources, sources set from code, blending, and gone sources.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/world.h"
#include "platform/render/look_at_constraint.h"

using namespace rb;

namespace {

struct LookAtTest : ::testing::Test {
  World world;
  GameObject* cam = nullptr;
  LookAtConstraint* look = nullptr;
  void SetUp() override {
    cam = world.CreateObject("cam");
    cam->transform().SetPosition({0, 2, 0});
    look = cam->AddComponent<LookAtConstraint>();
  }
  GameObject* Target(const char* name, glm::vec3 p) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(p);
    return o;
  }
  // The angle in degrees between the camera's forward axis and the way to a point.
  float AngleTo(glm::vec3 p) const {
    glm::vec3 to = glm::normalize(p - cam->transform().position());
    return glm::degrees(std::acos(std::clamp(glm::dot(to, cam->transform().forward()), -1.0f, 1.0f)));
  }
};

TEST_F(LookAtTest, AimsAtItsSourceAfterTheFrame) {
  GameObject* car = Target("car", {10, 0, 5});
  look->AddSource({car, 1});
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({10, 0, 5}), 0.01f);
  car->transform().SetPosition({-4, 1, -8});  // follows the source as it moves
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({-4, 1, -8}), 0.01f);
  EXPECT_NEAR(cam->transform().right().y, 0.0f, 1e-4f);  // no roll: right stays level
}

TEST_F(LookAtTest, SeveralSourcesAimAtTheirWeightedMean) {
  look->AddSource({Target("a", {10, 2, 0}), 1});
  look->AddSource({Target("b", {0, 2, 10}), 3});
  look->AddSource({Target("c", {-50, 2, -50}), 0});  // weight 0: does not count
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({2.5f, 2, 7.5f}), 0.01f);
}

TEST_F(LookAtTest, SettingSourceZeroOfAnEmptyConstraintAimsIt) {
  // A cut-scene zone sets source 0 of a camera authored with no sources.
  ASSERT_EQ(look->sourceCount(), 0);
  GameObject* enemy = Target("enemy", {0, 2, -20});
  look->SetSource(0, {&enemy->transform(), 1});
  EXPECT_EQ(look->sourceCount(), 1);
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({0, 2, -20}), 0.01f);
  // Set again: replaced, not added.
  look->SetSource(0, {Target("other", {20, 2, 0}), 1});
  EXPECT_EQ(look->sourceCount(), 1);
  // A far index fills the gap with sources that do not count.
  look->SetSource(3, {enemy, 1});
  EXPECT_EQ(look->sourceCount(), 4);
  EXPECT_FLOAT_EQ(look->GetSource(1).weight, 0.0f);
  EXPECT_FALSE(look->GetSource(1).sourceTransform);
  EXPECT_FALSE(look->GetSource(9).sourceTransform);  // past the end: an empty source
}

TEST_F(LookAtTest, GoneSourcesDoNotCountAndWithNoneLeftTheRotationStays) {
  GameObject* a = Target("a", {10, 2, 0});
  GameObject* b = Target("b", {0, 2, 10});
  look->AddSource({a, 1});
  look->AddSource({b, 1});
  world.DestroyImmediate(b);
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({10, 2, 0}), 0.01f);
  const glm::quat before = cam->transform().rotation();
  world.DestroyImmediate(a);
  world.Frame(1.0 / 60);
  EXPECT_FALSE(look->AimPoint().has_value());
  EXPECT_EQ(cam->transform().rotation(), before);
}

TEST_F(LookAtTest, WeightBlendsFromTheRestRotationAndInactiveDoesNothing) {
  // At rest the camera looks along +Z; the target is straight to its right.
  look->AddSource({Target("t", {10, 2, 0}), 1});
  look->weight = 0.5f;
  world.Frame(1.0 / 60);
  EXPECT_NEAR(AngleTo({10, 2, 0}), 45.0f, 0.01f);
  world.Frame(1.0 / 60);  // blended from rest every frame, not from last frame's result
  EXPECT_NEAR(AngleTo({10, 2, 0}), 45.0f, 0.01f);
  look->constraintActive = false;
  cam->transform().SetRotation(glm::quat(1, 0, 0, 0));
  world.Frame(1.0 / 60);
  EXPECT_NEAR(AngleTo({10, 2, 0}), 90.0f, 0.01f);
}

TEST_F(LookAtTest, AimsInWorldSpaceUnderATurnedParent) {
  GameObject* rig = world.CreateObject("rig");
  rig->transform().SetEulerAngles({0, 70, 20});
  cam->SetParent(rig);
  look->AddSource({Target("t", {5, 0, -5}), 1});
  world.Frame(1.0 / 60);
  EXPECT_LT(AngleTo({5, 0, -5}), 0.01f);
}

TEST_F(LookAtTest, StandingOnTheTargetKeepsTheRotation) {
  look->AddSource({Target("t", {0, 2, 0}), 1});
  const glm::quat before = cam->transform().rotation();
  world.Frame(1.0 / 60);
  EXPECT_EQ(cam->transform().rotation(), before);
}

}  // namespace
