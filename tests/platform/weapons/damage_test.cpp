// Hit points, the two hit forms, where hits land, and the death handling of the damage component.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/weapons/weapon_controller.h"
#include "weapons_test_support.h"

using namespace rb;
using rb::test::DeathCounter;
using rb::test::HitLog;

// Registration lets JSON content name these types. The "Count" operation is what a death event in
// a template can be bound to, and Extends lets content set the inherited damage fields on a
// HitLog.
REGISTER_BEHAVIOUR_AS(rb::test::DeathCounter, "DeathCounter", Op("Count", &rb::test::DeathCounter::Count))
REGISTER_BEHAVIOUR_AS(rb::test::HitLog, "HitLog", Extends<rb::DamageComponent>())

namespace {

// Writes down the order of a death: what exists when the hook runs and when the death event is raised.
class DeathProbe : public DamageComponent {
 public:
  // Borrowed from the test, which must set it before the object can die, because the hook writes
  // through it without a check.
  std::vector<std::string>* journal = nullptr;

 protected:
  // Looks both objects up by path at the moment the hook runs, so the entry shows which of them
  // had been spawned by then.
  void OnDying() override {
    World& w = world();
    journal->push_back(std::string("hook smoke=") + (w.Find("/Smoke") ? "yes" : "no") +
                       " wreck=" + (w.Find("/Wreck") ? "yes" : "no"));
  }
};

// Keeps the damage component of the last thing it bumped into.
class RamProbe : public DamageComponent {
 public:
  int rams = 0;
  Ref<DamageComponent> other;

 protected:
  // The component is null when the other side has none, so the pointer is stored and not used
  // here.
  void OnRam(const Collision&, DamageComponent* o) override {
    ++rams;
    other = o;
  }
};

}  // namespace

REGISTER_BEHAVIOUR(DeathProbe, Extends<rb::DamageComponent>())
REGISTER_BEHAVIOUR(RamProbe, Extends<rb::DamageComponent>())

namespace {

struct DamageTest : rb::test::WeaponsWorld {};

// Builds the record form of a hit; without an owner it has no shooter to credit.
DamageRecord Hit(float amount, GameObject* owner = nullptr) {
  DamageRecord r;
  r.amount = amount;
  r.owner = owner;
  return r;
}

TEST_F(DamageTest, HitsLowerHitPointsAndTheDeathAtZeroOrBelowFiresOnceAndRemovesTheObject) {
  struct Case {
    std::vector<float> hits;
    float hp;
    bool dies;
  };
  const Case cases[] = {
      {{30}, 70, false},
      {{99.5f}, 0.5f, false},
      {{100}, 0, true},          // exactly zero is death
      {{60, 60}, -20, true},
      {{150, 10, 10}, -50, true},  // hits after death change nothing
  };
  // Each object starts with 100 hit points. Two hits of 60 go 100, 40, -20, so the value is not
  // clamped at zero. With 150, 10, 10 the first hit leaves -50 and the others are ignored, or the
  // result would be -70.
  for (const Case& c : cases) {
    GameObject* o = world.CreateObject("Car");
    auto* d = o->AddComponent<DamageComponent>();
    int deaths = 0;
    d->onDeath.AddListener([&] { ++deaths; });
    for (float h : c.hits) d->ApplyDamage(Hit(h));
    EXPECT_FLOAT_EQ(d->HP, c.hp);
    EXPECT_EQ(d->dead(), c.dies);
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    // The Ref turns false once the object is gone, so it can be tested after the frame, when the
    // raw pointer may no longer be valid.
    Ref<GameObject> ref(o);
    world.Frame(0.02);
    EXPECT_EQ(static_cast<bool>(ref), !c.dies) << "removed at the end of the frame only when dead";
    if (ref) world.DestroyImmediate(o);
  }
}

TEST_F(DamageTest, TheDeathHandlingRunsOncePerLifeWhateverCallsIt) {
  GameObject* o = world.CreateObject("Car");
  auto* d = o->AddComponent<DamageComponent>();
  // Keeps the object past its death, since the rest of the test gives it two more lives.
  d->removeOnDeath = false;
  int deaths = 0;
  d->onDeath.AddListener([&] { ++deaths; });

  d->ApplyDamage(Hit(100));
  // The bare number, a direct Die and a hit sent as a message all reach a component that is
  // already dead. None may raise the event again or take hit points below the 0 left by the first
  // hit.
  d->ApplyDamage(5);
  d->Die();
  o->SendMessage(kApplyDamage, std::any(Hit(1)));
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(d->HP, 0);

  d->RestoreHealth();  // a new life: it can die again
  EXPECT_FLOAT_EQ(d->HP, 100);
  d->ApplyDamage(Hit(100));
  EXPECT_EQ(deaths, 2);

  o->SetActive(false);  // a wreck parked and brought back with its hit points set again
  d->HP = 50;
  o->SetActive(true);
  d->ApplyDamage(7);
  // 50 - 7 = 43, then 43 - 50 = -7. Coming back active with hit points above zero began a third
  // life; a component still counted as dead would have ignored both hits and stayed at 50.
  d->ApplyDamage(Hit(50));
  EXPECT_EQ(deaths, 3);
  EXPECT_FLOAT_EQ(d->HP, -7);
  world.Frame(0.02);
  EXPECT_FALSE(o->destroyed()) << "removeOnDeath off keeps the object";
}

TEST_F(DamageTest, AHitGoesToTheNearestObjectUpwardsThatHandlesIt) {
  GameObject* car = world.CreateObject("Car");
  auto* carDamage = car->AddComponent<DamageComponent>();
  GameObject* turret = world.CreateObject("Turret", car);
  auto* turretDamage = turret->AddComponent<DamageComponent>();
  GameObject* barrel = world.CreateObject("Barrel", turret);
  GameObject* wheel = world.CreateObject("Wheel", car);
  GameObject* rock = world.CreateObject("Rock");

  // The barrel has no damage component, so the search climbs to the turret and ends there: 100 -
  // 10 = 90, and the car above it is untouched.
  EXPECT_TRUE(DeliverHit(barrel, Hit(10)));
  EXPECT_FLOAT_EQ(turretDamage->HP, 90);
  EXPECT_FLOAT_EQ(carDamage->HP, 100) << "only the nearest receiver takes the hit";

  EXPECT_TRUE(DeliverHit(wheel, 25));
  EXPECT_FLOAT_EQ(carDamage->HP, 75);

  // With no receiver on the rock or above it, delivery reports false and the search gives null.
  EXPECT_FALSE(DeliverHit(rock, Hit(10)));
  EXPECT_EQ(FindHitReceiver(rock, std::any(Hit(1))), nullptr);
  EXPECT_EQ(DamageComponent::Of(barrel), turretDamage);
  EXPECT_EQ(DamageComponent::Of(wheel), carDamage);
}

TEST_F(DamageTest, BothHitFormsArriveByTheOperationNameAtTheGamesOwnHandling) {
  GameObject* shooter = world.CreateObject("Shooter");
  GameObject* car = world.CreateObject("Car");
  auto* log = car->AddComponent<HitLog>();
  GameObject* door = world.CreateObject("Door", car);

  EXPECT_TRUE(door->SendMessageUpwards(kApplyDamage, std::any(Hit(12.5f, shooter))));
  // The literal 30 makes the std::any hold an int. A std::any is read back by its exact type, so a
  // float here would be a different message.
  EXPECT_TRUE(car->SendMessage(kApplyDamage, std::any(30)));
  EXPECT_EQ(log->hits, (std::vector<std::string>{"record 12.5", "bare 30"}));
  EXPECT_FLOAT_EQ(log->HP, 57.5f);
  // The bare hit came last but carries no owner, so the shooter from the earlier record is still
  // remembered.
  EXPECT_EQ(log->lastHitter.get(), shooter);
}

TEST_F(DamageTest, ADeathSpawnsTheEffectThenRunsTheHookThenTheDebrisWithTheBodysMotionThenTheEvent) {
  GameObject* car = Box("Car", {0, 0, 0}, {2, 1, 4}, 800);
  auto* body = car->GetComponent<RigidBody>();
  body->SetVelocity({5, 0, 0});
  auto* d = car->AddComponent<DeathProbe>();
  std::vector<std::string> journal;
  d->journal = &journal;
  d->deathEffect = world.content().LoadTemplate("templates/smoke.json");
  d->debris = world.content().LoadTemplate("templates/wreck.json");
  d->onDeath.AddListener([&] { journal.push_back(std::string("event wreck=") + (world.Find("/Wreck") ? "yes" : "no")); });

  d->ApplyDamage(Hit(500));
  // No frame has run since the hit, so effect, hook, debris and event all happen inside
  // ApplyDamage. The hook sees smoke but no wreck; the event sees the wreck.
  EXPECT_EQ(journal, (std::vector<std::string>{"hook smoke=yes wreck=no", "event wreck=yes"}));
  GameObject* wreck = world.Find("/Wreck");
  ASSERT_NE(wreck, nullptr);
  for (auto* piece : wreck->GetComponentsInChildren<RigidBody>(true)) {
    // Checked before the next frame, so the pieces still have the exact motion taken over from the
    // car, with no physics step in between.
    EXPECT_NEAR(piece->velocity().x, 5, 1e-4);
    EXPECT_NEAR(piece->velocity().z, 0, 1e-4);
  }
  world.Frame(0.02);
  EXPECT_EQ(world.Find("/Car"), nullptr);
  EXPECT_NE(world.Find("/Wreck"), nullptr) << "debris outlives the dead object";
}

TEST_F(DamageTest, RepairAddsAShareOfTheMaximumAndStopsThere) {
  struct Case {
    float damage, fraction, hp;
  };
  // 70 damage leaves 30; half of the maximum adds 50 for 80, while a full share would give 130 and
  // stops at 100. An unhurt car stays at 100, and a share of 0 adds nothing.
  const Case cases[] = {{70, 0.5f, 80}, {70, 1, 100}, {0, 0.25f, 100}, {20, 0, 80}};
  for (const Case& c : cases) {
    GameObject* o = world.CreateObject("Car");
    auto* d = o->AddComponent<DamageComponent>();
    d->ApplyDamage(Hit(c.damage));
    d->Repair(c.fraction);
    EXPECT_FLOAT_EQ(d->HP, c.hp) << c.damage << " then " << c.fraction;
    world.DestroyImmediate(o);
  }
}

TEST_F(DamageTest, AVehicleTemplateCarriesItsHitPointsDeathWiringAndLaunchersIntoEachInstance) {
  auto tmpl = world.content().LoadTemplate("templates/gunship.json");
  GameObject* a = world.Instantiate(*tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = world.Instantiate(*tmpl, {50, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* da = a->GetComponent<DamageComponent>();
  ASSERT_NE(da, nullptr);
  EXPECT_FLOAT_EQ(da->HP, 250);
  EXPECT_FLOAT_EQ(da->maxHitPoints(), 250);
  EXPECT_EQ(da->hitDamage, 40);

  auto* wb = b->GetComponentInChildren<WeaponController>();
  ASSERT_EQ(wb->launchers.size(), 2u);
  EXPECT_EQ(wb->launchers[0].kind, LauncherKind::MachineGun);
  EXPECT_EQ(wb->launchers[1].kind, LauncherKind::Missile);
  // Two instances are made so that a muzzle still pointing into the template or into the first one
  // would show up here.
  EXPECT_EQ(wb->launchers[0].muzzle.get(), b->FindChild("Weapons/Gun")) << "muzzles point into their own instance";
  EXPECT_EQ(wb->launchers[1].muzzle.get(), b->FindChild("Weapons/Rack"));

  Ref<GameObject> ra(a);
  da->ApplyDamage(Hit(300));
  // The counter is static and shared by all DeathCounter objects, so it has to be zero when this
  // test starts.
  EXPECT_EQ(DeathCounter::count, 1) << "the content binding on the death event ran once";
  Run(0.3f);
  EXPECT_TRUE(ra) << "removal waits for removeDelay";
  // The two runs bracket the template's delay: the object is still there after 0.3 s and gone by
  // 0.6 s. The other instance must survive its twin's death.
  Run(0.3f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(b->destroyed());
}

TEST_F(DamageTest, AGameClassExtendingTheComponentTakesItsFieldsFromContent) {
  // The scene names the type by its registered string, and the three values belong to the base
  // component, so this fails if HitLog is registered without Extends.
  auto roots = world.content().BuildScene(
      "inline", nlohmann::json::parse(R"({"objects": [{"name": "Car", "behaviours": [
                   {"type": "HitLog", "HP": 40, "hitDamage": 7, "removeOnDeath": false}]}]})"));
  ASSERT_EQ(roots.size(), 1u);
  auto* log = roots[0]->GetComponent<HitLog>();
  ASSERT_NE(log, nullptr);
  EXPECT_FLOAT_EQ(log->HP, 40);
  EXPECT_EQ(log->hitDamage, 7);
  EXPECT_FALSE(log->removeOnDeath);
}

TEST_F(DamageTest, ACollisionTellsTheRamHookTheOtherSidesDamageComponentOrNone) {
  GameObject* rammer = Box("Rammer", {0, 0, 0}, {2, 1, 4}, 800);
  auto* probe = rammer->AddComponent<RamProbe>();
  auto* victim = Target("Victim", {0, 0, 8});
  rammer->GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
  Run(0.5f);
  ASSERT_GE(probe->rams, 1);
  EXPECT_EQ(probe->other.get(), victim);

  GameObject* wall = Box("Wall", {0, 0, -8}, {10, 10, 1});
  (void)wall;
  // Reset so that the next check counts only new contacts. The stored component still points at
  // the victim, so finding null afterwards proves the hook also ran for the wall.
  probe->rams = 0;
  rammer->GetComponent<RigidBody>()->SetVelocity({0, 0, -30});
  Run(0.6f);
  ASSERT_GE(probe->rams, 1);
  EXPECT_EQ(probe->other.get(), nullptr) << "scenery has no damage component";
}

}  // namespace
