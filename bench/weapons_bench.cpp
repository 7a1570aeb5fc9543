// Weapon costs against the physics queries they are built on, measured in the same run:
//  - one machine-gun round (ray past the shooter's own box, hit delivered to the target's damage
//    component) against one bare ray cast along the same line;
//  - one missile blast among N damageable bodies (sphere query, push, damage to each) against the bare
//    sphere query of the same radius.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/projectile.h"
#include "platform/weapons/weapon_controller.h"

using namespace rb;

namespace {

GameObject* Box(World& w, const std::string& name, const glm::vec3& p, float mass) {
  GameObject* o = w.CreateObject(name);
  o->transform().SetPosition(p);
  if (mass > 0) {
    auto* b = o->AddComponent<RigidBody>();
    b->mass = mass;
    b->useGravity = false;
  }
  o->AddComponent<BoxCollider>()->size = {2, 1, 4};
  return o;
}

DamageComponent* Unkillable(GameObject* o) {
  auto* d = o->AddComponent<DamageComponent>();
  d->HP = 1e30f;
  d->SetMaxHitPoints(1e30f);
  return d;
}

// A shooter facing a target 20 m away, its muzzle behind its own box.
struct Range {
  World world;
  WeaponController* guns = nullptr;
  GameObject* muzzle = nullptr;
  Range() {
    GameObject* shooter = Box(world, "Shooter", {0, 0, 0}, 800);
    Unkillable(shooter);
    guns = world.CreateObject("Guns", shooter)->AddComponent<WeaponController>();
    muzzle = world.CreateObject("Muzzle", guns->gameObject());
    muzzle->transform().SetLocalPosition({0, 0, -3});
    Launcher l;
    l.fireInterval = 0;
    l.clipSize = l.roundsInClip = 1 << 30;
    l.muzzle = muzzle;
    l.range = 100;
    guns->launchers.push_back(l);
    Unkillable(Box(world, "Target", {0, 0, 20}, 0));
    world.Frame(0.02);
  }
};

void BM_MachineGunRound(benchmark::State& state) {
  Range r;
  for (auto _ : state) benchmark::DoNotOptimize(r.guns->LaunchWeapon(0));
}
BENCHMARK(BM_MachineGunRound);

void BM_Baseline_Raycast(benchmark::State& state) {
  Range r;
  PhysicsSystem& physics = Physics(r.world);
  const glm::vec3 origin = r.muzzle->transform().position();
  for (auto _ : state) benchmark::DoNotOptimize(physics.Raycast(origin, {0, 0, 1}, 100));
}
BENCHMARK(BM_Baseline_Raycast);

// N bodies with damage components on a ring of radius 3 around the blast.
struct Blast {
  World world;
  explicit Blast(int n) {
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      Unkillable(Box(world, "Car", {3 * std::cos(a), 0, 3 * std::sin(a)}, 100));
    }
    world.Frame(0.02);
  }
};

void BM_MissileBlast(benchmark::State& state) {
  Blast b(static_cast<int>(state.range(0)));
  GameObject* shell = b.world.CreateObject("Shell");
  for (auto _ : state) {
    auto* p = shell->AddComponent<Projectile>();
    p->radius = 5;
    p->ExplodeOn(nullptr);
    state.PauseTiming();
    // The blast hid the shell and queued it for removal; bring a fresh one and let the frame tidy up.
    b.world.DestroyImmediate(shell);
    b.world.Frame(0.0);
    shell = b.world.CreateObject("Shell");
    state.ResumeTiming();
  }
  state.counters["targets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_MissileBlast)->Arg(1)->Arg(20)->Arg(100);

void BM_Baseline_OverlapSphere(benchmark::State& state) {
  Blast b(static_cast<int>(state.range(0)));
  PhysicsSystem& physics = Physics(b.world);
  for (auto _ : state) benchmark::DoNotOptimize(physics.OverlapSphere({0, 0, 0}, 5));
  state.counters["targets"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Baseline_OverlapSphere)->Arg(1)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
