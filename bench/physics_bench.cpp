// One fixed step of a level with 1, 20, 100 and 500 AI cars (driving on the navigation mesh, physics,
// contacts), against a baseline measured in the same run: the same number of bare Bullet raycast
// vehicles driving straight in a bare Bullet world. Reported per car.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car_controller.h"

using namespace rb;

namespace {

// The constructor builds the ground, obstacles, player and n cars, then runs 120 steps, so a
// finished Level is already in motion and callers need only Step. The object pointers here are
// plain handles into the world.
struct Level {
  World world;
  std::vector<GameObject*> cars;
  GameObject* player = nullptr;

  explicit Level(int n) {
    // A static initialiser runs once per process, so logging is configured by the first Level
    // only, though one is built for each run.
    static const bool quiet = (log::Configure("error"), true);
    (void)quiet;
    PhysicsSystem::Of(world);
    // The centre is half the height below zero, so the ground's top face lies at y = 0. The
    // obstacles follow the same rule: 3 high, centred at 1.5.
    Block({0, -0.5f, 0}, {3000, 1, 3000});
    for (int i = 0; i < 12; ++i) Block({-600.0f + 100 * i, 1.5f, 40.0f * (i % 3)}, {20, 3, 6});
    player = world.CreateObject("Player");
    player->tag = "Player";
    // Columns of the smallest square grid that holds n cars. For n = 20 that is 5 columns and 4
    // rows, 15 apart: x runs from -37.5 to 22.5 and z from -300 to -255.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
      GameObject* car = world.CreateObject("Enemy");
      car->transform().SetPosition({-side * 7.5f + 15.0f * (i % side), 1.2f, -300.0f + 15.0f * (i / side)});
      auto* rb = car->AddComponent<RigidBody>();
      rb->mass = 1200;
      rb->centerOfMass = {0, -0.25f, 0};
      auto* box = car->AddComponent<BoxCollider>();
      box->size = {1.8f, 0.7f, 4.2f};
      box->center = {0, 0.35f, 0};
      // Size and centre are assigned after AddComponent has returned, so Refresh comes last, as in
      // Block.
      box->Refresh();
      car->AddComponent<CarController>();
      auto* ai = car->AddComponent<AIDriver>();
      ai->launchers = {{0, 60.0f}, {1, 120.0f}};
      ai->aggression = 0.8f;
      cars.push_back(car);
    }
    for (int f = 0; f < 120; ++f) Step();  // settled, paths found
  }
  void Block(glm::vec3 pos, glm::vec3 size) {
    GameObject* g = world.CreateObject("Block");
    g->transform().SetPosition(pos);
    auto* c = g->AddComponent<BoxCollider>();
    c->size = size;
    c->Refresh();
  }
  void Step() {
    double t = world.time().time();
    // A circle of radius 200 at 0.2 rad/s, a lap in about 31 s. The player has no body or collider
    // here, so writing its transform is all it takes to move it.
    player->transform().SetPosition({200.0f * std::sin(t * 0.2), 0, 200.0f * std::cos(t * 0.2)});
    world.Frame(world.time().fixedDeltaTime());  // exactly one fixed step per frame
  }
};

void BM_AICarsFixedStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Level level(n);
  for (auto _ : state) level.Step();
  // Rate, iteration-invariant and inverted together give time / (iterations * n): a 2 ms step with
  // 100 cars reads as 20 us.
  state.counters["per_car"] = benchmark::Counter(static_cast<double>(n),
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AICarsFixedStep)->Arg(1)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The baseline: Bullet alone, the same cars as bare raycast vehicles at full throttle.
void BM_BareBulletVehiclesStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn(&dispatcher, &broadphase, &solver, &config);
  dyn.setGravity(btVector3(0, -9.81f, 0));
  // Bullet takes half extents, so this is the same 3000 x 1 x 3000 ground as in Level, without the
  // obstacles.
  btBoxShape groundShape(btVector3(1500, 0.5f, 1500));
  btCollisionObject ground;
  ground.setCollisionShape(&groundShape);
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  dyn.addCollisionObject(&ground);
  btBoxShape chassisShape(btVector3(0.9f, 0.35f, 2.1f));
  btCompoundShape compound;
  // A Bullet body's origin is its centre of mass. Level's box centre at 0.35 with the mass centre
  // at -0.25 puts the box 0.6 above it.
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)), &chassisShape);
  btVector3 inertia;
  compound.calculateLocalInertia(1200, inertia);
  struct Car {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btDefaultVehicleRaycaster> ray;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<Car> cars(n);
  btRaycastVehicle::btVehicleTuning tuning;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  for (int i = 0; i < n; ++i) {
    Car& c = cars[i];
    btRigidBody::btRigidBodyConstructionInfo info(1200, nullptr, &compound, inertia);
    c.body = std::make_unique<btRigidBody>(info);
    c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                          btVector3(-side * 7.5f + 15.0f * (i % side), 1.2f, -300.0f + 15.0f * (i / side))));
    // A sleeping car would drop out of the simulation cost, so none may deactivate while settling.
    c.body->setActivationState(DISABLE_DEACTIVATION);
    dyn.addRigidBody(c.body.get());
    c.ray = std::make_unique<btDefaultVehicleRaycaster>(&dyn);
    c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.ray.get());
    c.vehicle->setCoordinateSystem(0, 1, 2);
    // Wheels 0 and 1 are the steerable front pair, 2 and 3 the rear; odd indices sit at positive
    // x.
    for (int w = 0; w < 4; ++w)
      c.vehicle->addWheel(btVector3(w % 2 ? 0.8f : -0.8f, 0.25f, w < 2 ? 1.35f : -1.3f), btVector3(0, -1, 0),
                          btVector3(-1, 0, 0), 0.35f, 0.38f, tuning, w < 2);
    dyn.addAction(c.vehicle.get());
  }
  // With zero substeps Bullet advances by exactly the time passed, one step per call. No engine
  // force is set yet, so the cars only settle.
  for (int f = 0; f < 120; ++f) dyn.stepSimulation(0.02f, 0, 0.02f);
  for (auto _ : state) {
    for (Car& c : cars)
      for (int w = 2; w < 4; ++w) c.vehicle->applyEngineForce(1500, w);
    dyn.stepSimulation(0.02f, 0, 0.02f);
  }
  // The world holds raw pointers and is destroyed after the cars and the ground, which are
  // declared later, so everything must be taken out of it first.
  for (Car& c : cars) {
    dyn.removeAction(c.vehicle.get());
    dyn.removeRigidBody(c.body.get());
  }
  dyn.removeCollisionObject(&ground);
  state.counters["per_car"] = benchmark::Counter(static_cast<double>(n),
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareBulletVehiclesStep)->Arg(1)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
