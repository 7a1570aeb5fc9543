// Bodies, contacts, triggers and queries of the physics world, on the real engine and Bullet.
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "physics_fixture.h"
#include "platform/core/registry.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::ContactLog;
using rb::test::PhysicsTest;

TEST_F(PhysicsTest, BoxFallsAndRestsOnTheGroundAndItsTransformFollows) {
  Ground();
  GameObject* box = Box("Crate", {0, 5, 0});
  // The drop from 5 m to the rest height takes a little under 1 s, so about 2 s are left for any
  // bounce to die away before the speed is checked.
  Steps(150);  // 3 s
  // The ground box is 1 m thick with its centre at -0.5, so its top is y = 0, and a 1 m crate
  // rests with its centre half a metre above that.
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(box->GetComponent<RigidBody>()->speed(), 0.05f);
}

TEST_F(PhysicsTest, TransformMovedByCodeMovesTheBody) {
  Ground();
  GameObject* box = Box("Crate", {0, 0.5f, 0});
  Steps(50);
  box->transform().SetPosition({30, 10, 0});  // a respawn
  Steps(1);
  EXPECT_NEAR(box->transform().position().x, 30.0f, 1e-3f);
  // One step of gravity takes off only about 9.81 * 0.02 * 0.02 = 0.004 m, so a height above 9
  // shows the body was carried to the new place instead of the transform being pulled back to the
  // old one.
  EXPECT_GT(box->transform().position().y, 9.0f);
  // The fall of 9.5 m takes about 1.4 s of these 3 s. The ground reaches 100 m each way from the
  // origin, so x = 30 is still over it.
  Steps(150);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  // The expected speed is push / mass for an impulse, push * step / mass for a force, push * step
  // for an acceleration and the push itself for a velocity change.
  struct Case { ForceMode mode; float mass; glm::vec3 push; float expectedSpeed; };
  const Case cases[] = {
      {ForceMode::Impulse, 2.0f, {10, 0, 0}, 5.0f},          // 10 N·s on 2 kg
      {ForceMode::VelocityChange, 2.0f, {10, 0, 0}, 10.0f},  // mass does not matter
      {ForceMode::Force, 2.0f, {100, 0, 0}, 1.0f},           // 100 N for 0.02 s on 2 kg
      {ForceMode::Acceleration, 5.0f, {50, 0, 0}, 1.0f},     // 50 m/s² for 0.02 s
  };
  for (const Case& c : cases) {
    GameObject* o = Box("Probe", {0, 50, 0});
    auto* rb = o->GetComponent<RigidBody>();
    rb->mass = c.mass;
    rb->useGravity = false;
    // Mass and gravity were written after Box had built the body with mass 1, so a step runs to
    // let the body take them up before the push is applied.
    Steps(1);
    rb->AddForce(c.push, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 0.02f) << static_cast<int>(c.mode);
    // Each probe starts at the same point, so the last one has to be gone before the next is made
    // or the two would overlap and push each other apart.
    world.DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, KinematicAndGravitySwitchesTakeEffectAtTheNextStep) {
  GameObject* o = Box("Lift", {0, 10, 0});
  auto* rb = o->GetComponent<RigidBody>();
  rb->isKinematic = true;
  // Half a second is long enough to tell: a body that was wrongly left to gravity would drop more
  // than 1 m in it.
  Steps(25);
  EXPECT_FLOAT_EQ(o->transform().position().y, 10.0f);  // kinematic: stays where its transform is
  rb->isKinematic = false;
  rb->useGravity = false;
  // The exact height also shows that the time spent kinematic left no speed behind, as a body
  // without gravity would drift on with it.
  Steps(25);
  EXPECT_FLOAT_EQ(o->transform().position().y, 10.0f);  // no gravity: floats
  rb->useGravity = true;
  Steps(25);
  // Half a second of free fall is about 0.5 * 9.81 * 0.25 = 1.2 m, which puts the box near 8.8.
  EXPECT_LT(o->transform().position().y, 9.0f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsTheBodyUprightWhenPushedOffCentre) {
  Ground();
  GameObject* o = Box("Pillar", {0, 1, 0}, {0.5f, 2, 0.5f});
  auto* rb = o->GetComponent<RigidBody>();
  rb->freezeRotation = true;
  // The freeze was set after the body was built and has to reach it before the push; otherwise the
  // pillar could tip in the very step under test.
  Steps(1);
  // The push lands on the top edge, 1 m above the centre of a pillar 2 m tall, so without the
  // freeze it would turn the body as well as move it.
  rb->AddForceAtPosition({200, 0, 0}, o->transform().position() + glm::vec3(0, 1, 0), ForceMode::Impulse);
  Steps(60);
  // The dot product of the two up directions is the cosine of the tilt, so 1 means no tilt at all.
  EXPECT_NEAR(glm::dot(o->transform().up(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
  EXPECT_GT(o->transform().position().x, 1.0f);
}

TEST_F(PhysicsTest, TheEngineStepLengthIsTheSimulationStep) {
  // A free fall gains g·t whatever the step: cut-scenes change the step length, and each engine step is
  // one simulation step of that length.
  for (float step : {0.004f, 0.016f, 0.02f}) {
    world.time().SetFixedDeltaTime(step);
    GameObject* o = Box("Drop", {0, 100, 0});
    // The counter runs on through the whole loop, so each pass compares against its own starting
    // value.
    int64_t before = physics.stepCount();
    // A second is 250 frames at 0.004 and 50 at 0.02, but about 62.5 at 0.016. The rounded count
    // then does not add up to exactly one second, which is why the expected speed below uses step
    // * frames and not plain g.
    int frames = static_cast<int>(std::lround(1.0f / step));
    // The frame time equals the fixed step, so each frame should run exactly one engine step; a
    // longer or shorter frame would break the count checked below.
    for (int i = 0; i < frames; ++i) world.Frame(step);
    EXPECT_EQ(physics.stepCount() - before, frames);
    EXPECT_FLOAT_EQ(physics.lastStep(), step);
    EXPECT_NEAR(o->GetComponent<RigidBody>()->velocity().y, -9.81f * step * frames, 1e-3f) << step;
    world.DestroyImmediate(o);
  }
}

// ---------------------------------------------------------------- collisions

TEST_F(PhysicsTest, CollisionIsReportedOnceToBothSidesWithTheOtherObjectTagAndSpeeds) {
  // The facing sides are 9 m apart, so at 20 m/s they meet after 0.45 s, or about 23 steps. The 50
  // steps below leave the rest for the two to part.
  GameObject* a = Box("Rammer", {-5, 10, 0}, glm::vec3(1), 2.0f);
  GameObject* b = Box("Target", {5, 10, 0}, glm::vec3(1), 2.0f);
  a->tag = "Player";
  b->tag = "Enemy";
  auto* logA = a->AddComponent<ContactLog>();
  auto* logB = b->AddComponent<ContactLog>();
  // There is no ground here. With gravity off both boxes stay at the same height and hit face to
  // face, which keeps the normals along x.
  for (GameObject* o : {a, b}) o->GetComponent<RigidBody>()->useGravity = false;
  Steps(1);
  a->GetComponent<RigidBody>()->SetVelocity({20, 0, 0});
  Steps(50);
  ASSERT_EQ(logA->Count("CollisionEnter:Target"), 1);
  ASSERT_EQ(logB->Count("CollisionEnter:Rammer"), 1);
  // These refer to elements inside the logs' vectors, so no step may run while they are in use:
  // another recorded collision could move the elements.
  const Collision& seenByA = logA->collisions.front();
  const Collision& seenByB = logB->collisions.front();
  EXPECT_EQ(seenByA.gameObject->tag, "Enemy");
  EXPECT_EQ(seenByB.transform().gameObject()->tag, "Player");
  EXPECT_EQ(seenByA.rigidbody, b->GetComponent<RigidBody>());
  // Speeds before the impact: the rammer at 20 m/s, the target still.
  EXPECT_NEAR(glm::length(seenByA.velocityBefore), 20.0f, 0.1f);
  // velocityBefore is the receiver's own velocity, not the other side's, so the target reads 0
  // here although it was hit at 20 m/s.
  EXPECT_NEAR(glm::length(seenByB.velocityBefore), 0.0f, 0.01f);
  // The relative velocity is the receiver's minus the other's: 20 - 0 for the rammer and 0 - 20
  // for the target.
  EXPECT_NEAR(seenByA.relativeVelocity.x, 20.0f, 0.1f);
  EXPECT_NEAR(seenByB.relativeVelocity.x, -20.0f, 0.1f);
  // Normals point from the other toward the receiver.
  EXPECT_LT(seenByA.normal.x, -0.9f);
  // The target lies on the +x side of the rammer, so the direction from the rammer toward it is
  // +x, and the rammer sees the opposite.
  EXPECT_GT(seenByB.normal.x, 0.9f);
  EXPECT_GT(seenByA.impulse, 0.0f);
  // After the hit the target moves on; the two part and each hears the exit once.
  EXPECT_GT(b->GetComponent<RigidBody>()->velocity().x, 5.0f);
  EXPECT_EQ(logA->Count("CollisionExit:Target"), 1);
  EXPECT_EQ(logB->Count("CollisionExit:Rammer"), 1);
}

TEST_F(PhysicsTest, CollisionStayIsReportedEachStepWhileTouching) {
  Ground();
  // The crate starts with its underside exactly on the ground, so contact begins at once and no
  // steps are spent falling.
  GameObject* box = Box("Crate", {0, 0.5f, 0});
  auto* log = box->AddComponent<ContactLog>();
  log->logStay = true;
  Steps(10);
  EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
  // The first touching step is reported as an enter, so ten steps cannot be asked for ten stays; 8
  // leaves a little room for the step in which contact is first found.
  EXPECT_GE(log->Count("CollisionStay:Ground"), 8);
  EXPECT_EQ(log->Count("CollisionExit:Ground"), 0);
}

namespace {
// Listeners of one kind of stay, or of none; a subclass of a listener hears what its base hears.
class CollisionStays : public Behaviour {
 public:
  int stays = 0;
  void OnCollisionStay(const Collision&) override { ++stays; }
};
// It overrides nothing itself, so it tests that an inherited handler counts as hearing the call.
class LaterCollisionStays : public CollisionStays {};
class TriggerStays : public Behaviour {
 public:
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};
// It hears a contact call that is not a stay, so it shows that handling an enter does not mark a
// class as a listener for stays.
class NoStays : public Behaviour {
 public:
  void OnCollisionEnter(const Collision&) override {}
};
}  // namespace

// Stays are made only for behaviours whose class hears them; every one that does still hears each.
TEST_F(PhysicsTest, StaysReachEveryBehaviourWhoseClassHearsThem) {
  Ground();
  GameObject* box = Box("Crate", {0, 0.5f, 0});
  auto* collisions = box->AddComponent<CollisionStays>();
  auto* later = box->AddComponent<LaterCollisionStays>();
  auto* triggers = box->AddComponent<TriggerStays>();
  auto* none = box->AddComponent<NoStays>();
  // The zone is centred on the crate and reaches 2 m each way, so the crate is inside it for the
  // whole run while it also rests on the ground. One object thus produces both kinds of stay.
  Trigger("Zone", {0, 0.5f, 0}, {4, 4, 4});
  Steps(10);
  struct Case {
    const Behaviour* b;
    bool collision, trigger;
  };
  for (const Case& c : {Case{collisions, true, false}, Case{later, true, false}, Case{triggers, false, true},
                        Case{none, false, false}}) {
    EXPECT_EQ(c.b->hearsCollisionStay(), c.collision) << c.b->typeName();
    EXPECT_EQ(c.b->hearsTriggerStay(), c.trigger) << c.b->typeName();
  }
  EXPECT_GE(collisions->stays, 8);
  // Both behaviours sit on the same object, so they must hear the same calls; the exact count
  // would catch a subclass that is skipped in some steps.
  EXPECT_EQ(later->stays, collisions->stays);
  EXPECT_GE(triggers->stays, 8);
  // A registered class, made from its registration as content makes it (a collider), hears neither.
  const TypeInfo* sphere = FindTypeInfo(typeid(SphereCollider));
  ASSERT_NE(sphere, nullptr);
  // This overload of AddComponent takes the type's registration instead of a template argument, so
  // the flags are tested on an object whose class the call does not name.
  Behaviour* made = world.CreateObject("Ball")->AddComponent(*sphere);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->hearsCollisionStay());
  EXPECT_FALSE(made->hearsTriggerStay());
}

TEST_F(PhysicsTest, ColliderOnAChildIsPartOfTheBodyAndBothObjectsHearItsContacts) {
  Ground();
  GameObject* car = world.CreateObject("Car");
  car->transform().SetPosition({0, 3, 0});
  auto* rb = car->AddComponent<RigidBody>();
  rb->mass = 10;
  // Mass 0 makes Box leave out the RigidBody, so the bumper has only a collider and the nearest
  // body above it is the car's. The car has no collider of its own.
  GameObject* bumper = Box("Bumper", {0, 3, 0}, {2, 0.5f, 0.5f}, 0, car);
  auto* carLog = car->AddComponent<ContactLog>();
  auto* bumperLog = bumper->AddComponent<ContactLog>();
  Steps(100);
  // The bumper is 0.5 m high and centred on the car, so the car comes to rest with its origin 0.25
  // m above the ground.
  EXPECT_NEAR(car->transform().position().y, 0.25f, 0.05f);  // the child's shape holds the body up
  EXPECT_EQ(bumper->GetComponent<Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(carLog->Count("CollisionEnter:Ground"), 1);
  EXPECT_EQ(bumperLog->Count("CollisionEnter:Ground"), 1);
}

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsTest, TriggerEntryAndExitFireOncePerCrossing) {
  // The zone reaches 1 m from its centre and the car 0.5 m, so they overlap while the car's x is
  // between -1.5 and 1.5.
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* car = Box("Car", {-6, 0, 0});
  car->GetComponent<RigidBody>()->useGravity = false;
  auto* carLog = car->AddComponent<ContactLog>();
  Steps(1);
  car->GetComponent<RigidBody>()->SetVelocity({10, 0, 0});
  // At 10 m/s the car moves 0.2 m a step, too little to jump the 3 m overlap. 120 steps take it 24
  // m, from -6 to about 18.
  Steps(120);  // passes through, then back again
  car->GetComponent<RigidBody>()->SetVelocity({-10, 0, 0});
  // The way back is 48 m, which ends near -30, well clear of the zone, so the second exit has
  // surely happened by then.
  Steps(240);
  // Comparing the whole list checks the order and rules out extra calls. It works because logStay
  // is off; otherwise the stays would be in the list too.
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"TriggerEnter:Car", "TriggerExit:Car", "TriggerEnter:Car",
                                                       "TriggerExit:Car"}));
  EXPECT_EQ(carLog->calls, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone", "TriggerEnter:Zone",
                                                      "TriggerExit:Zone"}));
  // A trigger pushes nothing.
  EXPECT_NEAR(car->GetComponent<RigidBody>()->velocity().x, -10.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformEntersStaticTriggers) {
  GameObject* zone = Trigger("Checkpoint", {10, 0, 0}, {2, 2, 2});
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* car = Box("Car", {0, 0, 0});
  car->GetComponent<RigidBody>()->isKinematic = true;
  // The car goes 15 m in 30 moves of 0.5 m. It overlaps the checkpoint between x = 8.5 and 11.5,
  // so it spends several steps inside and ends outside. A step follows each move, since one long
  // jump could pass over the zone unseen.
  for (int i = 0; i < 30; ++i) {
    car->transform().Translate({0.5f, 0, 0}, Space::World);
    Steps(1);
  }
  EXPECT_EQ(log->calls, (std::vector<std::string>{"TriggerEnter:Car", "TriggerExit:Car"}));
}

TEST_F(PhysicsTest, DestroyedObjectInsideATriggerGetsNoExitAndTheTriggerNoStaleOne) {
  GameObject* zone = Trigger("Pickup", {0, 0, 0}, {4, 4, 4});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* car = Box("Car", {0, 0, 0});
  car->GetComponent<RigidBody>()->useGravity = false;
  auto* carLog = car->AddComponent<ContactLog>();
  Steps(2);
  ASSERT_EQ(zoneLog->calls, std::vector<std::string>{"TriggerEnter:Car"});
  ASSERT_EQ(carLog->calls, std::vector<std::string>{"TriggerEnter:Pickup"});
  // The log on the car goes away with it, so carLog must not be read from here on.
  world.Destroy(car);
  Steps(5);
  EXPECT_EQ(zoneLog->calls, std::vector<std::string>{"TriggerEnter:Car"});
  // A new object at the same spot is a new entry.
  Box("Car2", {0, 0, 0})->GetComponent<RigidBody>()->useGravity = false;
  Steps(2);
  // The exact list shows both that the first car never produced an exit and that the second is not
  // mistaken for it, although it stands in the same place.
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"TriggerEnter:Car", "TriggerEnter:Car2"}));
}

TEST_F(PhysicsTest, HiddenObjectLeavesTheWorldTheTriggerHearsTheExitAndShowingItEntersAgain) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* car = Box("Car", {0, 0, 0});
  car->GetComponent<RigidBody>()->useGravity = false;
  auto* carLog = car->AddComponent<ContactLog>();
  Steps(2);
  car->SetActive(false);
  Steps(2);
  // The ray passes through the zone as well, but queries leave triggers out by default, so an
  // empty result speaks for the car alone.
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20).has_value());  // no longer in the world
  car->SetActive(true);
  Steps(2);
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"TriggerEnter:Car", "TriggerExit:Car", "TriggerEnter:Car"}));
  // The car hears two entries with no exit between them: it was already hidden when the exit was
  // reported. A behaviour that pairs the two calls cannot count on an exit after being hidden.
  EXPECT_EQ(carLog->calls, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerEnter:Zone"}));
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectFromInsideAContactCallbackIsSafe) {
  // A pickup that destroys what touches it at once, while the step's other contacts are still queued.
  struct Eater : Behaviour {
    void OnTriggerEnter(Collider& c) override { world().DestroyImmediate(c.gameObject()); }
  };
  // The zone reaches 3 m each way along x and the coins stand at -2, 0 and 2, so all three are
  // inside from the start and their entries come up together.
  GameObject* zone = Trigger("Eater", {0, 0, 0}, {6, 2, 2});
  zone->AddComponent<Eater>();
  auto* zoneLog = zone->AddComponent<ContactLog>();
  for (int i = 0; i < 3; ++i) Box("Coin" + std::to_string(i), {-2.0f + 2.0f * i, 0, 0}, glm::vec3(0.5f))
                                  ->GetComponent<RigidBody>()->useGravity = false;
  Steps(3);
  // The zone itself has no body, so a count of zero means all three coins are gone, including
  // those whose entries came after the first was destroyed.
  EXPECT_EQ(world.FindObjectsOfType<RigidBody>().size(), 0u);
  EXPECT_EQ(zoneLog->Count("TriggerExit:Coin0"), 0);
}

// ---------------------------------------------------------------- queries

TEST_F(PhysicsTest, RaycastHitsTheGroundBelow) {
  GameObject* ground = Ground();
  // No step has run yet: the Refresh in Ground is enough for queries to find the shape.
  auto hit = physics.Raycast({3, 10, 4}, {0, -1, 0}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject, ground);
  EXPECT_EQ(hit->collider, ground->GetComponent<Collider>());
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 3.0f, 1e-3f);
  EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(physics.Raycast({3, 10, 4}, {0, -1, 0}, 5).has_value());  // too short
  EXPECT_FALSE(physics.Raycast({3, 10, 4}, {0, 1, 0}, 100).has_value());  // away from it
  // A zero direction cannot be normalised, so the query must answer with no hit rather than a
  // result built on a division by zero.
  EXPECT_FALSE(physics.Raycast({3, 10, 4}, {0, 0, 0}, 100).has_value());  // no direction
}

// Scenery that stands still is not read again each step; moving it, or anything above it, or changing its
// centre, still moves it in Bullet at the next step, however often it stood still before, and after scenery
// made before it went away.
TEST_F(PhysicsTest, SceneryFollowsEveryMoveOfItselfItsAncestorsAndItsCentre) {
  GameObject* earlier = Box("Earlier", {-40, 0, 0}, glm::vec3(1), 0.0f);
  GameObject* top = world.CreateObject("Top");
  GameObject* middle = world.CreateObject("Middle", top);
  GameObject* block = Box("Block", {0, 0, 0}, glm::vec3(1), 0.0f, middle);
  // Gives the height of the block's top face at x. A miss, or a hit on some other object, gives
  // -1000, far from each expected height, so the check fails instead of passing by luck.
  auto heightAt = [&](float x) {
    auto hit = physics.Raycast({x, 50, 0}, {0, -1, 0}, 100);
    return hit && hit->gameObject == block ? hit->point.y : -1000.0f;
  };
  Steps(3);
  EXPECT_NEAR(heightAt(0), 0.5f, 0.02f);
  // The move, then where the top face is (x, height); a scale above moves the block (its shape keeps its size).
  const std::vector<std::pair<std::function<void()>, glm::vec2>> moves = {
      {[&] { block->transform().SetLocalPosition({0, 2, 0}); }, {0, 2.5f}},
      {[&] { middle->transform().SetLocalPosition({0, 1, 0}); }, {0, 3.5f}},
      {[&] { top->transform().SetPosition({10, 0, 0}); }, {10, 3.5f}},
      {[&] { top->transform().SetLocalScale({1, 2, 1}); }, {10, 6.5f}},
      {[&] { block->GetComponent<BoxCollider>()->center = {0, 1, 0}; }, {10, 8.5f}},
      {[&] { middle->SetParent(nullptr, false); }, {0, 4.5f}},
      {[&] {
         world.DestroyImmediate(earlier);
         block->transform().SetLocalPosition({0, 3, 0});
       }, {0, 5.5f}},
  };
  // The moves build on each other, so their order matters. After the first three the block is at 1
  // + 2 = 3; a scale of 2 on top makes that 6, and its top face 6.5. The centre offset of 1 is
  // scaled too and adds 2, giving 8.5. Detaching middle with its local position kept drops both
  // the scale and the shift in x: 1 + 2 + 1 + 0.5 = 4.5.
  for (size_t m = 0; m < moves.size(); ++m) {
    moves[m].first();
    // One step is enough to pick up the move; the others let the block stand still again, so the
    // next move starts from scenery at rest.
    Steps(3);
    EXPECT_NEAR(heightAt(moves[m].second.x), moves[m].second.y, 0.02f) << "after move " << m;
  }
}

TEST_F(PhysicsTest, RaycastTakesTheNearestAndHonoursLayersAndTriggers) {
  Ground();
  GameObject* crate = Box("Crate", {0, 2, 0}, glm::vec3(1), 0);
  crate->layer = 3;
  Trigger("Zone", {0, 5, 0}, {2, 2, 2});
  Steps(1);
  struct Case { uint32_t mask; QueryTriggers triggers; const char* expected; };
  // Going down from y = 10 the ray meets the zone at 6, the crate at 2.5 and the ground at 0. Mask
  // ~(1u << 3) takes out the crate's layer, so the ground is next, and 1u << 3 leaves the crate
  // alone.
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Ignore, "Crate"},
      {kAllLayers, QueryTriggers::Collide, "Zone"},
      {~(1u << 3), QueryTriggers::Ignore, "Ground"},
      {1u << 3, QueryTriggers::Ignore, "Crate"},
  };
  for (const Case& c : cases) {
    // The direction has length 2 on purpose: callers do not have to pass a unit vector.
    auto hit = physics.Raycast({0, 10, 0}, {0, -2, 0}, 50, c.mask, c.triggers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->name, c.expected);
  }
  // RaycastAll returns its hits from nearest to farthest and, like Raycast, skips the trigger
  // unless asked for it.
  auto all = physics.RaycastAll({0, 10, 0}, {0, -1, 0}, 50);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject->name, "Crate");
  EXPECT_EQ(all[1].gameObject->name, "Ground");
}

// The nearest hit is the nearest of every hit along the ray, to the bit, whatever order the objects are
// tested in: among boxes, a car-like body of two parts, a mesh, a masked crate and a trigger in the way,
// and bodies thrown fast (one with a wall just behind it, within the way it came in the last step).
TEST_F(PhysicsTest, TheNearestHitIsTheNearestOfAllHitsAlongTheRay) {
  Ground();
  Box("Near", {4, 1, 0}, glm::vec3(1), 0);
  Box("Far", {10, 1, 0.6f}, glm::vec3(1), 0);
  GameObject* car = Box("Car", {7, 1, -0.4f}, {2, 0.6f, 1}, 3);
  Box("Cabin", {7, 1.6f, -0.4f}, {1, 0.5f, 0.8f}, 0, car);
  GameObject* ramp = world.CreateObject("Ramp");
  ramp->transform().SetPosition({14, 0.2f, 0});
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->vertices = {{-2, 0, -2}, {2, 2, -2}, {2, 2, 2}, {-2, 0, 2}};
  // Two triangles share the diagonal from vertex 0 to vertex 2 and are wound so that their normals
  // point up. The ramp climbs from 0.2 at x = 12 to 2.2 at x = 16, and the ray from x = 25 at
  // height 1.7 meets it from underneath, so back faces have to count as hits.
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  mesh->Refresh();
  Box("Masked", {2, 1, 0}, glm::vec3(0.6f), 0)->layer = 3;
  Trigger("Zone", {1, 1, 0}, glm::vec3(0.8f));
  auto thrown = [&](const char* name, glm::vec3 at) {
    RigidBody* body = Box(name, at, glm::vec3(0.8f), 1)->GetComponent<RigidBody>();
    body->useGravity = false;
    // At this speed a body covers 4.8 m in a step of 0.02 s, six times its own size, so where it
    // was and where it is are far apart.
    body->SetVelocity({-240, 0, 0});
    return body;
  };
  thrown("Fast", {24, 1.2f, 0});
  RigidBody* lane = thrown("Lane", {24, 1.2f, 3});
  Steps(2);
  // A thin wall just behind the lane's body, within the way it came in the last step.
  const float step = 240.0f * world.time().fixedDeltaTime();
  // The wall's centre is 0.4 + 2.4 = 2.8 m behind the body's. No step may follow, because the
  // thrown bodies would fly on and the names expected below hold only for where they are now.
  Box("Wall", lane->transform().position() + glm::vec3(0.4f + step * 0.5f, 0, 0), {0.1f, 2, 2}, 0);

  // The name is the nearest hit with all layers and no triggers; the other filters may give
  // another answer, which is then checked only against RaycastAll.
  struct Ray { glm::vec3 from, direction; const char* nearest; };
  const Ray rays[] = {
      {{0, 1, 0}, {1, 0, 0}, "Masked"},          {{25, 1, 0}, {-1, 0, 0}, "Fast"},
      {{0, 1.2f, 0.3f}, {1, 0, 0}, "Masked"},    {{25, 1.2f, 0}, {-1, 0, 0}, "Fast"},
      {{0, 1.7f, -0.4f}, {1, 0, 0}, "Cabin"},    {{25, 1.7f, -0.4f}, {-1, 0, 0}, "Ramp"},
      {{0, 3, 0}, {1, -0.12f, 0}, "Fast"},       {{25, 3, 0.5f}, {-1, -0.1f, 0}, "Ramp"},
      {{7, 10, -0.4f}, {0, -1, 0}, "Cabin"},     {{14, 10, 0}, {0, -1, 0}, "Ramp"},
      {{0, 1, 0.6f}, {1, 0, 0}, "Far"},          {{-3, 1.1f, -3}, {1, 0, 0.2f}, "Car"},
      {{0, 1.2f, 3}, {1, 0, 0}, "Lane"},         {{40, 1.2f, 3}, {-1, 0, 0}, "Wall"},
  };
  struct Filter { uint32_t mask; QueryTriggers triggers; };
  const Filter filters[] = {{kAllLayers, QueryTriggers::Ignore}, {kAllLayers, QueryTriggers::Collide},
                            {~(1u << 3), QueryTriggers::Ignore}};
  for (const Ray& r : rays)
    for (const Filter& f : filters) {
      SCOPED_TRACE(testing::Message() << "ray from " << r.from.x << "," << r.from.y << "," << r.from.z << " mask "
                                      << f.mask << " triggers " << static_cast<int>(f.triggers));
      const auto nearest = physics.Raycast(r.from, r.direction, 40, f.mask, f.triggers);
      const auto all = physics.RaycastAll(r.from, r.direction, 40, f.mask, f.triggers);
      ASSERT_TRUE(nearest.has_value());
      ASSERT_FALSE(all.empty());
      // Only the first filter is the one the names in the table were worked out for, so it must
      // stay first in the list.
      if (&f == &filters[0]) { EXPECT_EQ(nearest->gameObject->name, r.nearest); }
      EXPECT_EQ(nearest->collider, all.front().collider) << nearest->gameObject->name << " vs " << all.front().gameObject->name;
      // Comparing bytes allows no tolerance at all, so even a last-bit difference between the two
      // queries fails.
      EXPECT_EQ(std::memcmp(&nearest->distance, &all.front().distance, sizeof(float)), 0);
      EXPECT_EQ(std::memcmp(&nearest->point, &all.front().point, sizeof(glm::vec3)), 0);
      EXPECT_EQ(std::memcmp(&nearest->normal, &all.front().normal, sizeof(glm::vec3)), 0);
    }
}

TEST_F(PhysicsTest, RaycastSeesACollidersOwnShapeOnABodyAndRayHitsMeshScenery) {
  GameObject* ramp = world.CreateObject("Ramp");
  auto* mesh = ramp->AddComponent<MeshCollider>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  mesh->Refresh();
  GameObject* car = world.CreateObject("Car");
  car->AddComponent<RigidBody>()->isKinematic = true;
  car->transform().SetPosition({0, 3, 0});
  GameObject* roof = Box("Roof", {0, 4, 0}, {1, 0.2f, 1}, 0, car);
  auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, roof);
  // The hit names the object that owns the shape, but the body is the one on its parent, as the
  // roof has none.
  EXPECT_EQ(hit->rigidbody, car->GetComponent<RigidBody>());
  // The point (5, 5) lies on the diagonal shared by the mesh's two triangles, so this also checks
  // that a ray cannot slip through between them. It is well outside the roof, which reaches only
  // 0.5 m from the centre.
  auto floor = physics.Raycast({5, 10, 5}, {0, -1, 0});
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->gameObject, ramp);
  EXPECT_NEAR(floor->point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, BadMeshLeavesTheColliderOutAndSaysWhy) {
  // The expected line is announced before the Refresh that reports it. With 2 vertices the valid
  // indices are 0 and 1, so index 2 is the first one out of range.
  rb::test::ExpectErrorLine("triangle index 2 is outside the 2 vertices");
  GameObject* o = world.CreateObject("Broken");
  auto* mesh = o->AddComponent<MeshCollider>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}};
  mesh->triangles = {0, 1, 2};
  mesh->Refresh();
  EXPECT_FALSE(physics.Raycast({0.2f, 1, 0.1f}, {0, -1, 0}).has_value());
  Steps(2);  // and the world goes on
}

TEST_F(PhysicsTest, OverlapSphereFindsEveryColliderWithinTheRadiusOnce) {
  Ground();
  GameObject* car = world.CreateObject("Car");
  car->transform().SetPosition({3, 1, 0});
  car->AddComponent<RigidBody>()->isKinematic = true;
  Box("Body", {3, 1, 0}, {2, 1, 4}, 0, car);
  Box("Turret", {3, 2, 0}, {1, 1, 1}, 0, car);
  Box("FarCrate", {20, 1, 0}, glm::vec3(1), 0);
  Trigger("Zone", {0, 1, 0}, glm::vec3(1));
  // The names are sorted so that the test does not depend on the order in which the query returns
  // colliders.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject()->name);
    std::sort(n.begin(), n.end());
    return n;
  };
  // The ground is 1 m away and the body 2 m. The turret's nearest edge is at (2.5, 1.5), about
  // 2.55 m away, so it is within 3 although its centre is not. The zone is left out as a trigger.
  EXPECT_EQ(names(physics.OverlapSphere({0, 1, 0}, 3)), (std::vector<std::string>{"Body", "Ground", "Turret"}));
  // From this height the ground is 3 m away and the turret about 2.55 m, both beyond 1.5.
  EXPECT_EQ(names(physics.OverlapSphere({0, 3, 0}, 1.5f)), std::vector<std::string>{});
  EXPECT_EQ(names(physics.OverlapSphere({0, 1, 0}, 1.2f, kAllLayers, QueryTriggers::Collide)),
            (std::vector<std::string>{"Ground", "Zone"}));
}

TEST_F(PhysicsTest, TemplateInstancesGetBodiesOfTheirOwn) {
  Ground();
  GameObject* proto = world.CreateObject("Proto");
  proto->transform().SetPosition({0, 2, 0});
  proto->AddComponent<BoxCollider>();
  proto->AddComponent<RigidBody>()->mass = 3;
  auto copy = ContentLibrary::Clone(*proto);
  // The prototype goes first, so the checks below can pass only if the clone has components and
  // values of its own.
  world.DestroyImmediate(proto);
  ASSERT_NE(copy->GetComponent<RigidBody>(), nullptr);
  // The field values came across but the runtime object did not, so the clone cannot end up
  // driving the prototype's body.
  EXPECT_EQ(copy->GetComponent<RigidBody>()->runtime(), nullptr);
  EXPECT_FLOAT_EQ(copy->GetComponent<RigidBody>()->mass, 3.0f);
}
