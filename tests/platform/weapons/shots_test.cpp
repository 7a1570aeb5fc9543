// Shots on the real physics world: machine-gun rays with tracers and impacts, missiles and their blasts.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/template.h"
#include "platform/weapons/effects.h"
#include "platform/weapons/projectile.h"
#include "platform/weapons/weapon_controller.h"
#include "weapons_test_support.h"

using namespace rb;
using rb::test::HitLog;

namespace {

// A shooter car at the origin facing +Z (its box reaches from z = -2 to 2), with a weapon controller on a
// child, a muzzle behind the car (its rounds cross the car's own box) and one in front.
struct ShotsTest : rb::test::WeaponsWorld {
  GameObject* shooter = nullptr;
  // Tests read its hit points to prove the shooter takes no harm; they count on a starting value
  // of 100.
  DamageComponent* shooterDamage = nullptr;
  WeaponController* guns = nullptr;
  GameObject* rear = nullptr;
  // Sits 0.6 m ahead of the box's front face at z = 2, so missiles start clear of the car.
  GameObject* front = nullptr;

  void SetUp() override {
    WeaponsWorld::SetUp();
    // The mass makes it a free body, so a push from its own blast would show up in its velocity.
    shooter = Box("Shooter", {0, 0, 0}, {2, 1, 4}, 800);
    shooterDamage = shooter->AddComponent<DamageComponent>();
    GameObject* mount = world.CreateObject("Guns", shooter);
    guns = mount->AddComponent<WeaponController>();
    rear = world.CreateObject("Rear", mount);
    rear->transform().SetLocalPosition({0, 0, -3});
    front = world.CreateObject("Front", mount);
    front->transform().SetLocalPosition({0, 0, 2.6f});
  }

  TemplateRef T(const std::string& name) { return world.content().LoadTemplate("templates/" + name + ".json"); }

  // Appends a launcher and returns its index, which LaunchWeapon takes. Tests that fire in a loop
  // clear the list first, so the index starts at 0 again.
  int MachineGun(float damage, float range, float push = 0) {
    Launcher l;
    l.kind = LauncherKind::MachineGun;
    l.damage = damage;
    l.range = range;
    l.hitImpulse = push;
    l.muzzle = rear;
    l.tracer = T("tracer");
    l.impactEffect = T("impact");
    l.muzzleEffect = T("flash");
    guns->launchers.push_back(l);
    return static_cast<int>(guns->launchers.size()) - 1;
  }

  int MissileRack(const std::string& projectile) {
    Launcher l;
    l.kind = LauncherKind::Missile;
    l.projectile = T(projectile);
    l.launchSpeed = 40;
    l.muzzle = front;
    guns->launchers.push_back(l);
    return static_cast<int>(guns->launchers.size()) - 1;
  }

  // Steps until `done` holds or `seconds` have passed.
  template <class F>
  void RunUntil(F done, float seconds) {
    // The condition is tested before each frame and the time limit ends the loop silently, so
    // callers must check afterwards which of the two happened.
    for (float t = 0; t < seconds && !done(); t += 0.02f) world.Frame(0.02);
  }
};

TEST_F(ShotsTest, ARoundHitsTheFirstColliderThatIsNotTheShootersAndPushesIt) {
  auto* target = Target("Target", {0, 0, 20}, 100, 10);
  const int gun = MachineGun(10, 100, 50);
  ASSERT_TRUE(guns->LaunchWeapon(gun));

  // No frame has run yet: the ray, its damage and the impact effect are done inside LaunchWeapon.
  EXPECT_FLOAT_EQ(target->HP, 90);
  EXPECT_EQ(target->lastHitter.get(), shooter) << "the car is named as the cause, not its gun mount";
  EXPECT_FLOAT_EQ(shooterDamage->HP, 100) << "the round passed through the shooter's own box";
  GameObject* impact = world.Find("/Impact");
  ASSERT_NE(impact, nullptr);
  EXPECT_NEAR(impact->transform().position().z, 18, 0.05) << "at the target's near face";
  EXPECT_NEAR(glm::dot(impact->transform().forward(), glm::vec3(0, 0, -1)), 1, 1e-3) << "facing out of the surface";
  EXPECT_NE(rear->FindChild("Flash"), nullptr) << "the muzzle flash rides on the muzzle";

  world.Frame(0.02);
  // The push is read after one frame. An impulse of 50 on a mass of 10 gives 5 m/s, well above the
  // limit.
  EXPECT_GT(target->GetComponent<RigidBody>()->velocity().z, 2) << "the round pushed the body it hit";
}

TEST_F(ShotsTest, TheTracerFliesToTheHitOrToTheEndOfTheRangeAndThenGoes) {
  struct Case {
    const char* what;
    bool target;
    float targetZ;
    float length;
  };
  // Lengths run from the rear muzzle at z = -3. The target at 80 has its near face at 78, which is
  // 81 m away, so the 50 m range ends first.
  const Case cases[] = {
      {"hit", true, 20, 21},           // from z = -3 to the near face at 18
      {"beyond range", true, 80, 50},  // range 50
      {"nothing there", false, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DamageComponent* target = c.target ? Target("Target", {0, 0, c.targetZ}) : nullptr;
    guns->launchers.clear();
    const int gun = MachineGun(10, 50);
    ASSERT_TRUE(guns->LaunchWeapon(gun));
    GameObject* tracer = world.Find("/Tracer");
    ASSERT_NE(tracer, nullptr);
    // Read before the first frame, while the tracer still has its whole way to go.
    EXPECT_NEAR(tracer->GetComponent<Tracer>()->remaining(), c.length, 0.05);
    Ref<GameObject> ref(tracer);
    Run(c.length / 100 + 0.05f);  // the tracer flies at 100 m/s
    EXPECT_FALSE(ref) << "gone once it arrived";
    if (target) world.DestroyImmediate(target->gameObject());
    world.Frame(0.02);
  }
}

TEST_F(ShotsTest, AMissileKillsAHundredHitPointTargetAndItsDeathEventFiresOnce) {
  for (const char* missile : {"missile", "solid_missile"}) {  // a trigger collider, a solid one
    SCOPED_TRACE(missile);
    auto* target = Target("Target", {0, 0, 8});
    Box("Spoiler", {0, 0.8f, 8}, {2, 0.2f, 1}, 0, target->gameObject());  // a second collider, same target
    int deaths = 0;
    target->onDeath.AddListener([&] { ++deaths; });
    // Death removes the target, so the wait below watches a Ref and does not touch the pointer.
    Ref<GameObject> targetRef(target->gameObject());
    guns->launchers.clear();
    ASSERT_TRUE(guns->LaunchWeapon(MissileRack(missile)));

    // The missile covers the 3.4 m from z = 2.6 to the near face at 6 in about 0.085 seconds, so 1
    // second is ample.
    RunUntil([&] { return !targetRef; }, 1.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(targetRef) << "the dead target is removed";
    EXPECT_EQ(world.Find("/Missile"), nullptr);
    GameObject* boom = world.Find("/Boom");
    ASSERT_NE(boom, nullptr);
    // At the target's near face, give or take one step of flight (0.8 m).
    EXPECT_NEAR(boom->transform().position().z, 6, 1.05);
    EXPECT_FLOAT_EQ(shooterDamage->HP, 100) << "the shooter within the blast is spared";
    // The second missile's check looks up the same path, so this explosion must be gone first.
    Run(0.6f);  // the explosion effect's lifetime ends
    EXPECT_EQ(world.Find("/Boom"), nullptr);
  }
}

TEST_F(ShotsTest, TheBlastPushesBodiesInsideItsRadiusAwayAndLeavesTheRestAlone) {
  // With 1000 hit points the target outlives the blast, and without a mass it stays put as the
  // missile's obstacle.
  Target("Target", {0, 0, 8}, 1000);
  GameObject* nearCrate = Box("Near", {3, 0, 6}, {1, 1, 1}, 20);
  GameObject* farCrate = Box("Far", {20, 0, 6}, {1, 1, 1}, 20);
  ASSERT_TRUE(guns->LaunchWeapon(MissileRack("missile")));
  RunUntil([&] { return world.Find("/Boom") != nullptr; }, 1.0f);
  ASSERT_NE(world.Find("/Boom"), nullptr);
  world.Frame(0.02);

  // The burst point can vary by a step of flight, so the direction is measured from where the
  // explosion really is.
  const glm::vec3 blast = world.Find("/Boom")->transform().position();
  const glm::vec3 v = nearCrate->GetComponent<RigidBody>()->velocity();
  EXPECT_GT(glm::length(v), 1);
  EXPECT_GT(glm::dot(v, nearCrate->transform().position() - blast), 0) << "pushed away from the blast";
  EXPECT_LT(glm::length(farCrate->GetComponent<RigidBody>()->velocity()), 1e-4);
  EXPECT_LT(glm::length(shooter->GetComponent<RigidBody>()->velocity()), 1e-4) << "the shooter is not pushed";
}

TEST_F(ShotsTest, AFastMissileDoesNotSlipThroughAThinWall) {
  GameObject* wall = Box("Wall", {0, 0, 12}, {6, 6, 0.1f});
  int deaths = 0;
  wall->AddComponent<DamageComponent>()->onDeath.AddListener([&] { ++deaths; });
  GameObject* shell = world.Instantiate(*T("missile"), {0, 0, 3}, glm::quat(1, 0, 0, 0));
  // From z = 3 the steps would end at 6.4, 9.8 and 13.2, jumping over a wall that reaches from
  // 11.95 to 12.05. The hit must therefore be found along the path, not at the end points.
  shell->GetComponent<Projectile>()->Launch(nullptr, {0, 0, 170});  // 3.4 m per step
  Run(0.3f);
  EXPECT_EQ(deaths, 1);
  GameObject* boom = world.Find("/Boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_NEAR(boom->transform().position().z, 12, 0.3) << "at the wall, not beyond it";
}

TEST_F(ShotsTest, BlastDamageFallsOffTowardTheEdgeAsTheProjectileSays) {
  struct Case {
    float falloff;
    float distance;
    bool bare;
    const char* hit;
  };
  // The expected values fit 100 * (1 - falloff * distance / 5), with the distance taken to the
  // target's centre: falloff 1 at 2.5 m gives 50, and 0.5 at 4 m gives 100 * (1 - 0.4) = 60.
  const Case cases[] = {
      {0, 4, false, "record 100"},  // flat: full damage anywhere in the radius
      {1, 2.5f, false, "record 50"},
      {0.5f, 4, false, "record 60"},
      {0.5f, 4, true, "bare 60"},
  };
  for (const Case& c : cases) {
    // Enough hit points to survive, so the log can still be read after the explosion.
    auto* target = Target<HitLog>("Target", {c.distance, 0, 50}, 1000);
    target->gameObject()->GetComponent<BoxCollider>()->size = {1, 1, 1};
    target->gameObject()->GetComponent<BoxCollider>()->Refresh();
    GameObject* shell = world.Instantiate(*T("missile"), {0, 0, 50}, glm::quat(1, 0, 0, 0));
    auto* p = shell->GetComponent<Projectile>();
    p->damageFalloff = c.falloff;
    p->bareHits = c.bare;
    p->Explode();
    // Comparing the whole list also proves that the blast hit this target exactly once.
    EXPECT_EQ(target->hits, std::vector<std::string>{c.hit}) << c.falloff << " at " << c.distance;
    world.DestroyImmediate(target->gameObject());
    world.Frame(0.02);
  }
}

TEST_F(ShotsTest, AMissileFliesThroughOtherTriggerVolumesAndBlowsUpWhenItsFlightTimeRunsOut) {
  // The volume spans z = 5.5 to 6.5. At 40 m/s the missile is through it in under 0.09 seconds,
  // well within the first wait of 0.2.
  GameObject* zone = Box("Checkpoint", {0, 0, 6}, {6, 6, 1});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  zone->GetComponent<BoxCollider>()->Refresh();
  GameObject* shell = world.Instantiate(*T("missile"), {0, 0, 3}, glm::quat(1, 0, 0, 0));
  auto* p = shell->GetComponent<Projectile>();
  p->lifetime = 0.3f;
  p->Launch(nullptr, {0, 0, 40});
  Ref<GameObject> ref(shell);
  Run(0.2f);
  EXPECT_TRUE(ref) << "still flying after crossing the trigger volume";
  RunUntil([&] { return !ref; }, 0.5f);
  EXPECT_FALSE(ref);
  GameObject* boom = world.Find("/Boom");
  ASSERT_NE(boom, nullptr);
  // That is z = 15, with a tolerance a little above one step of flight, 40 * 0.02 = 0.8 m.
  EXPECT_NEAR(boom->transform().position().z, 3 + 0.3f * 40, 1.0) << "where its flight time ran out";
}

}  // namespace
