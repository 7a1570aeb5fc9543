// Animation cues: the repeated "Animate" trigger, a prop that waits for the player, and a driver whose
// hands and feet keep to the wheel and pedals.
#include <gtest/gtest.h>

#include "ambient/animation_cues.h"
#include "platform/core/content_library.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

using namespace ramblast;

namespace {

// Drives three kinds of animation cue with frames of 0.02 s and looks at the animator or the bones
// afterwards. The trigger tests count frames to the moment a repeated call is due. The prop tests
// drop tagged cars into a trigger zone and watch whether the door's animator is enabled. The
// driver tests measure how far each hand and foot is from its target, first on a figure built here
// and then on the buggy's driver from the content folder.
void Step(rb::World& w, int frames) {
  for (int i = 0; i < frames; ++i) w.Frame(0.02);
}

TEST(WaitAndAnimate, FiresAfterTheWaitThenEveryRepeatWhileTheAnimatedObjectIsShown) {
  rb::World w;
  rb::GameObject* sign = w.CreateObject("sign");
  auto* anim = sign->AddComponent<rb::Animator>();
  rb::GameObject* cue = w.CreateObject("cue");
  auto* wait = cue->AddComponent<WaitAndAnimate>();
  wait->_animator = anim;
  wait->waitTime = 1;
  wait->repeateTime = 0.5f;
  // The wait counts from Start, so the first call is due at 0.02 + 1 = 1.02 s, which is frame 51.
  // Fifty frames stop just short of it.
  Step(w, 50);  // Start ran in the first frame, at time 0.02
  EXPECT_FALSE(anim->IsTriggerSet("Animate"));
  Step(w, 1);
  EXPECT_TRUE(anim->IsTriggerSet("Animate"));
  anim->ResetTrigger("Animate");
  sign->SetActive(false);
  // Hiding the sign skips this call but does not stop the repetition. Nor is the skipped call made
  // up when the sign returns: the trigger stays clear until the next regular time, 1.52 + 0.5 =
  // 2.02 s.
  Step(w, 25);  // the call at 1.52 finds the sign hidden
  EXPECT_FALSE(anim->IsTriggerSet("Animate"));
  sign->SetActive(true);
  Step(w, 24);
  EXPECT_FALSE(anim->IsTriggerSet("Animate"));
  Step(w, 1);  // 2.02
  EXPECT_TRUE(anim->IsTriggerSet("Animate"));
}

TEST(WaitAndAnimate, UsesTheObjectsOwnAnimatorWhenNoneIsSet) {
  rb::World w;
  rb::GameObject* o = w.CreateObject("arrow");
  o->SetActive(false);  // fields are set before the object wakes, as content does
  auto* anim = o->AddComponent<rb::Animator>();
  // _animator stays unset, so the component has to find the one on its own object. waitTime keeps
  // its default, with which the trigger is already set in the first frame.
  o->AddComponent<WaitAndAnimate>()->repeateTime = 1;
  o->SetActive(true);
  Step(w, 1);
  EXPECT_TRUE(anim->IsTriggerSet("Animate"));
}

struct Prop {
  rb::World world;
  rb::GameObject* door;
  rb::Animator* anim;
  rb::GameObject* zone;
  Prop() {
    rb::PhysicsSystem::Of(world);
    door = world.CreateObject("door");
    anim = door->AddComponent<rb::Animator>();
    zone = world.CreateObject("zone");
    auto* c = zone->AddComponent<rb::BoxCollider>();
    // Centred on the origin, the zone reaches from -2 to 2 on each axis. Refresh comes after the
    // fields so that the collider takes up the new size and trigger flag.
    c->size = {4, 4, 4};
    c->isTrigger = true;
    c->Refresh();
    zone->AddComponent<PropsAnimationHandler>()->objectAnim = door;
  }
  // Nothing drives the car: it falls from y = 8 into the zone, whose top is at y = 2. The 60
  // frames (1.2 s) the test runs after each call are the time for that fall. The tag is set before
  // the body exists, so it is in place when the car enters.
  void DriveIn(const char* tag) {
    rb::GameObject* car = world.CreateObject("car");
    car->tag = tag;
    car->transform().SetPosition({0, 8, 0});
    car->AddComponent<rb::BoxCollider>()->Refresh();
    car->AddComponent<rb::RigidBody>();
  }
};

TEST(PropsAnimationHandler, HoldsTheAnimationUntilThePlayerEnters) {
  Prop p;
  Step(p.world, 1);
  // The handler itself switched the animator off, since the fixture leaves it enabled. Both cars
  // then get the same fall and the same time, so the tag alone decides the outcome.
  EXPECT_FALSE(p.anim->enabled());
  p.DriveIn("Enemy");
  Step(p.world, 60);
  EXPECT_FALSE(p.anim->enabled());
  p.DriveIn("Player");
  Step(p.world, 60);
  EXPECT_TRUE(p.anim->enabled());
}

// A seated figure: legs and arms of two bones each, reaching for pedals and wheel.
struct Driver {
  rb::World world;
  rb::GameObject* figure;
  rb::Animator* anim;
  HandsHandling* hands;
  rb::GameObject* ends[4];
  rb::GameObject* targets[4];
  Driver() {
    figure = world.CreateObject("Driver");
    // The figure stays inactive while limbs and targets are filled in, so its components wake with
    // everything set.
    figure->SetActive(false);
    const char* names[4] = {"LeftLeg", "RightLeg", "LeftArm", "RightArm"};
    const glm::vec3 roots[4] = {{-0.2f, 0, 0}, {0.2f, 0, 0}, {-0.3f, 0.6f, 0}, {0.3f, 0.6f, 0}};
    anim = figure->AddComponent<rb::Animator>();
    for (int i = 0; i < 4; ++i) {
      rb::GameObject* upper = world.CreateObject(names[i], figure);
      upper->transform().SetLocalPosition(roots[i]);
      rb::GameObject* middle = world.CreateObject("Mid", upper);
      // The small forward offset gives each limb a slight bend at rest. The bones measure about
      // 0.41 and 0.4, and a target lies about 0.54 from its root, so every target is within reach.
      middle->transform().SetLocalPosition({0, -0.4f, 0.1f});
      ends[i] = world.CreateObject("End", middle);
      ends[i]->transform().SetLocalPosition({0, -0.4f, 0});
      std::string path = names[i];
      // The index doubles as the goal's value, so names, roots, ends and targets must all keep the
      // order left foot, right foot, left hand, right hand.
      anim->ikLimbs.push_back({static_cast<rb::IkGoal>(i), path, path + "/Mid", path + "/Mid/End"});
      targets[i] = world.CreateObject(std::string("Target") + names[i]);
      targets[i]->transform().SetPosition(roots[i] + glm::vec3(0, -0.2f, 0.5f));
      // Turns of 0, 20, 40 and 60 degrees differ from limb to limb, so a rotation taken from the
      // wrong target would be noticed.
      targets[i]->transform().SetEulerAngles({0, 20.0f * i, 0});
    }
    hands = figure->AddComponent<HandsHandling>();
    hands->leftFootObj = targets[0];
    hands->rightFootobj = targets[1];
    hands->lefthandPos = targets[2];
    hands->rightHandPos = targets[3];
    figure->SetActive(true);
  }
  float Miss(int i) const {
    return glm::distance(ends[i]->transform().position(), targets[i]->transform().position());
  }
};

TEST(HandsHandling, PinsFeetAndHandsToTheirTargetsAsTheCarMoves) {
  Driver d;
  d.world.Frame(0.02);
  // Nothing above assigned this field: the component found the animator on its own object.
  EXPECT_EQ(d.hands->animator.get(), d.anim);
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(d.Miss(i), 1e-3f) << i;
    // A quaternion and its negative are the same rotation, hence the absolute value; 1 means the
    // two rotations agree exactly.
    EXPECT_GT(std::fabs(glm::dot(d.ends[i]->transform().rotation(), d.targets[i]->transform().rotation())), 1 - 1e-4f);
  }
  // The car turns and moves: the driver, the wheel and the pedals go with it.
  rb::GameObject* car = d.world.CreateObject("Car");
  // The car is still at the origin and unturned, so parenting moves nothing; the move below then
  // carries figure and targets together.
  d.figure->transform().SetParent(&car->transform());
  for (auto* t : d.targets) t->transform().SetParent(&car->transform());
  car->transform().SetPositionAndRotation({10, 0, 3}, rb::Transform::QuatFromEuler({0, 70, 0}));
  d.world.Frame(0.02);
  for (int i = 0; i < 4; ++i) EXPECT_LT(d.Miss(i), 1e-3f) << i;
}

TEST(HandsHandling, OneWeightPairServesEveryGoalAndAMissingTargetIsLeftToTheAnimation) {
  Driver d;
  // Taken before the first frame, while the hand is still where the bones were built.
  glm::vec3 rightHandAtRest = d.ends[3]->transform().position();
  d.hands->rightHandPos.reset();
  d.hands->leftFootPositionWeight = 0;
  d.hands->leftFootRotationWeight = 0;
  d.world.Frame(0.02);
  // At rest each end is about 0.72 from its target, far over the limit. The right hand is measured
  // too: its reference was cleared, but the target object still exists.
  for (int i = 0; i < 4; ++i) EXPECT_GT(d.Miss(i), 0.1f) << i;  // no weight: nothing is pinned
  // The left foot's position weight alone brings back both feet and the left hand. The right hand
  // has no target and must stay at its resting place.
  d.hands->leftFootPositionWeight = 1;
  d.world.Frame(0.02);
  for (int i = 0; i < 3; ++i) EXPECT_LT(d.Miss(i), 1e-3f) << i;
  EXPECT_LT(glm::distance(d.ends[3]->transform().position(), rightHandAtRest), 1e-5f);
}

// The buggy's driver as content builds it: every hand and foot reaches its grip or pedal, and stays there
// while the car turns, climbs and rolls.
TEST(HandsHandling, TheBuggysDriverKeepsHandsOnTheWheelAndFeetOnThePedals) {
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
  rb::World w(o);
  rb::GameObject* car = w.CreateObject("Buggy");
  rb::GameObject* cockpit = w.Instantiate(*w.content().LoadTemplate("templates/drivers/buggy_driver.json"), car);
  const std::pair<const char*, const char*> limbs[] = {
      {"Driver/ArmL/ElbowL/HandL", "Steering Wheel/Grip L"}, {"Driver/ArmR/ElbowR/HandR", "Steering Wheel/Grip R"},
      {"Driver/LegL/KneeL/FootL", "Pedal L"}, {"Driver/LegR/KneeR/FootR", "Pedal R"}};
  // The same cockpit is reused for all three poses, so each solve starts from the pose the last
  // one left. The frame after each move is what brings the limbs to their targets again.
  for (glm::vec3 turn : {glm::vec3(0), glm::vec3(0, 135, 0), glm::vec3(-20, 40, 15)}) {
    car->transform().SetPositionAndRotation({3, 1, -2}, rb::Transform::QuatFromEuler(turn));
    w.Frame(0.02);
    for (const auto& [end, target] : limbs) {
      rb::GameObject* e = cockpit->FindChild(end);
      rb::GameObject* t = cockpit->FindChild(target);
      ASSERT_TRUE(e && t) << end;
      EXPECT_LT(glm::distance(e->transform().position(), t->transform().position()), 1e-3f) << end << " " << turn.y;
    }
  }
}

}  // namespace
