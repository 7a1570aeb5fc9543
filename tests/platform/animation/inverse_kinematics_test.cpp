// Inverse kinematics: the two-bone solver, and the animation component's pass that asks its listeners
// for goals and bends its limbs to them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/inverse_kinematics.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace rb;

namespace {

// An arm along +x from the shoulder at the origin: upper arm 1, forearm 1, slightly bent towards +z.
struct Arm {
  World world;
  GameObject* body;
  GameObject* upper;
  GameObject* middle;
  GameObject* end;
  Arm() {
    body = world.CreateObject("Figure");
    upper = world.CreateObject("Arm", body);
    middle = world.CreateObject("Forearm", upper);
    end = world.CreateObject("Hand", middle);
    // The forearm starts 0.2 off the x axis because a perfectly straight arm would not say which
    // way the elbow should bend. The upper arm is therefore sqrt(0.98² + 0.2²), about 1.0002 long,
    // and the hand starts at (1.98, 0, 0.2).
    middle->transform().SetLocalPosition({0.98f, 0, 0.2f});
    end->transform().SetLocalPosition({1, 0, 0});
  }
  // Lengths are measured between world positions, so a solver that moved a joint instead of
  // turning it would show up as a stretched bone.
  float UpperLength() const { return glm::distance(upper->transform().position(), middle->transform().position()); }
  float LowerLength() const { return glm::distance(middle->transform().position(), end->transform().position()); }
  void Solve(glm::vec3 target, float weight = 1) {
    SolveTwoBone(upper->transform(), middle->transform(), end->transform(), target, weight);
  }
};

TEST(TwoBoneSolver, ReachesAReachableTargetWithTheBonesUnstretched) {
  for (glm::vec3 target : {glm::vec3(1, 0.5f, 0), glm::vec3(0, 1.2f, 0.3f), glm::vec3(-0.5f, -0.5f, 0.5f)}) {
    // Each target gets a fresh arm, since solving leaves the arm bent. The targets lie about 1.12,
    // 1.24 and 0.87 from the shoulder, well inside the reach of about 2.
    Arm arm;
    float l1 = arm.UpperLength(), l2 = arm.LowerLength();
    arm.Solve(target);
    EXPECT_LT(glm::distance(arm.end->transform().position(), target), 1e-3f) << target.x << "," << target.y;
    EXPECT_NEAR(arm.UpperLength(), l1, 1e-4f);
    EXPECT_NEAR(arm.LowerLength(), l2, 1e-4f);
    EXPECT_NEAR(glm::length(arm.upper->transform().position()), 0, 1e-6f);  // the shoulder stays put
  }
}

TEST(TwoBoneSolver, KeepsTheSideTheElbowBendsTo) {
  Arm arm;
  arm.Solve({1.2f, 0, 0});
  // With two bones of about 1 and the hand 1.2 away, the elbow stands sqrt(1 - 0.6²) = 0.8 off the
  // line. A flip to the other side would give about -0.8.
  EXPECT_GT(arm.middle->transform().position().z, 0.3f);  // still bent towards +z, now more
}

TEST(TwoBoneSolver, StretchesStraightTowardsATargetOutOfReach) {
  Arm arm;
  arm.Solve({0, 10, 0});
  glm::vec3 hand = arm.end->transform().position();
  // The hand ends at the arm's full length, about 2, not at 10. The tolerances leave room for a
  // solver that stops just short of completely straight.
  EXPECT_NEAR(hand.y, arm.UpperLength() + arm.LowerLength(), 2e-3f);
  EXPECT_NEAR(hand.x, 0, 0.03f);
  EXPECT_NEAR(hand.z, 0, 0.03f);
}

TEST(TwoBoneSolver, HalfAWeightGoesHalfWayAndNoWeightLeavesThePose) {
  Arm arm;
  glm::vec3 start = arm.end->transform().position();
  glm::vec3 target{0.5f, 1, 0};
  arm.Solve(target, 0);
  EXPECT_LT(glm::distance(arm.end->transform().position(), start), 1e-6f);
  // The same arm can be used again because the solve with weight 0 left it untouched. The hand
  // should now be at the midpoint of (1.98, 0, 0.2) and (0.5, 1, 0), which is (1.24, 0.5, 0.1).
  arm.Solve(target, 0.5f);
  EXPECT_LT(glm::distance(arm.end->transform().position(), (start + target) * 0.5f), 1e-3f);
}

// Pins the left hand to a target object while `pin` is set.
class Grip : public Behaviour, public IkPassListener {
 public:
  Ref<GameObject> target;
  float positionWeight = 1, rotationWeight = 0;
  bool pin = true;
  int passes = 0;
  // Weights and goals are given anew in every pass. Returning early sets nothing, and that is how
  // the hand is let go.
  void OnAnimatorIK(Animator& a) override {
    ++passes;
    if (!pin) return;
    a.SetIKPositionWeight(IkGoal::LeftHand, positionWeight);
    a.SetIKRotationWeight(IkGoal::LeftHand, rotationWeight);
    a.SetIKPosition(IkGoal::LeftHand, target->transform().position());
    a.SetIKRotation(IkGoal::LeftHand, target->transform().rotation());
  }
};

struct Driver : Arm {
  Animator* anim;
  Grip* grip;
  GameObject* wheel;
  Driver() {
    wheel = world.CreateObject("Wheel");
    wheel->transform().SetPosition({1, 1, 0.2f});
    wheel->transform().SetEulerAngles({0, 0, 40});
    anim = body->AddComponent<Animator>();
    // Bone paths start below the animator's own object. No controller is assigned, so the limb's
    // pose comes from the objects as they were built and the goals alone move it.
    anim->ikLimbs = {IkLimb{IkGoal::LeftHand, "Arm", "Arm/Forearm", "Arm/Forearm/Hand"}};
    grip = body->AddComponent<Grip>();
    grip->target = wheel;
  }
};

TEST(AnimatorIk, TheListenerPinsTheHandEveryPassAndFollowsTheTarget) {
  Driver d;
  d.world.Frame(1.0 / 60);
  EXPECT_EQ(d.grip->passes, 1);
  EXPECT_LT(glm::distance(d.end->transform().position(), d.wheel->transform().position()), 1e-3f);
  d.wheel->transform().SetPosition({0.2f, 1.5f, 0.5f});  // the wheel moves with the car
  d.world.Frame(1.0 / 60);
  EXPECT_LT(glm::distance(d.end->transform().position(), d.wheel->transform().position()), 1e-3f);
}

TEST(AnimatorIk, RotationWeightTurnsTheHandToTheGoal) {
  Driver d;
  d.grip->rotationWeight = 1;
  d.world.Frame(1.0 / 60);
  // The absolute value is needed because a quaternion and its negative describe the same rotation.
  EXPECT_GT(std::fabs(glm::dot(d.end->transform().rotation(), d.wheel->transform().rotation())), 1 - 1e-5f);
}

TEST(AnimatorIk, PartialWeightDoesNotCreepFromPassToPass) {
  Driver d;
  glm::vec3 start = d.end->transform().position();
  d.grip->positionWeight = 0.5f;
  d.world.Frame(1.0 / 60);
  glm::vec3 first = d.end->transform().position();
  // The half weight must be applied to the limb's own pose each time. Starting from the last
  // result would halve the remaining distance every frame and bring the hand almost onto the wheel
  // after ten more.
  for (int i = 0; i < 10; ++i) d.world.Frame(1.0 / 60);
  EXPECT_LT(glm::distance(d.end->transform().position(), first), 1e-4f);
  EXPECT_LT(glm::distance(first, (start + d.wheel->transform().position()) * 0.5f), 1e-3f);
}

TEST(AnimatorIk, AGoalLetGoHandsTheLimbBackToItsPose) {
  Driver d;
  glm::vec3 start = d.end->transform().position();
  d.world.Frame(1.0 / 60);
  d.grip->pin = false;
  // Nothing else writes to these bones, so the animator itself has to put back the pose it had
  // before the goal bent them.
  d.world.Frame(1.0 / 60);
  EXPECT_LT(glm::distance(d.end->transform().position(), start), 1e-4f);
}

TEST(AnimatorIk, ALimbWhoseBonesAreNotOneBelowTheOtherIsLeftAloneAndReportedOnce) {
  Driver d;
  // No object is called "Wrong", so the middle bone cannot be found. Five frames give five chances
  // to report it, and exactly one line may appear.
  d.anim->ikLimbs = {IkLimb{IkGoal::LeftHand, "Arm", "Wrong", "Arm/Forearm/Hand"}};
  glm::vec3 start = d.end->transform().position();
  log::Capture capture;
  for (int i = 0; i < 5; ++i) d.world.Frame(1.0 / 60);
  EXPECT_LT(glm::distance(d.end->transform().position(), start), 1e-6f);
  std::vector<std::string> lines = capture.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("LeftHand limb") != std::string::npos; }),
            1);
}

}  // namespace
