// One headless frame (1/60 s) of the "GamePlay" scene of the game's content with 20, 100 and 500 live
// enemies: AI groups keep them coming (they spawn the replacements of the ones that die), the enemies drive
// on the navigation mesh after the player, ram and shoot, and die of each other's fire now and then.
//
// Baselines measured in the same run:
//   BM_GamePlayFrame/0  the same level with no enemy at all: what a frame costs before any enemy;
//   BM_BareCarsFrame/N  the same enemy vehicles with the game's behaviours taken off (no weapons, groups,
//                       health, ramming or death event): car physics and the AI driver only.
//   BM_BareBulletFrame/N the floor: Bullet alone, no engine objects at all. The level's solid scenery (its
//                       very shapes, where they stand), and N raycast vehicles with the chassis shapes,
//                       masses and wheels of the enemies of GamePlay/N, starting where those enemies stand,
//                       steered at the player's car (a kinematic body on the same circle) by a few lines of
//                       pursuit at full throttle; stepped as the game steps (fixed steps of the game's length
//                       out of 1/60 s frames), so they crowd and collide as the enemies do.
// The per_enemy counter is the frame time divided by the number of enemies; (GamePlay/N - GamePlay/0) / N
// is what one enemy costs, GamePlay/N against BareCars/N what the game's logic adds to the cars, and
// GamePlay/N against BareBullet/N what the whole game costs over the bare vehicles.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "enemies/ai_group.h"
#include "enemies/death_rewards.h"
#include "enemies/enemies_shoot.h"
#include "enemies/enemy_dead_ai.h"
#include "enemies/ramming_damage.h"
#include "level/game_objects_container.h"
#include "level/game_state_handler.h"
#include "level/level_controller.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/weapon_controller.h"

using namespace ramblast;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const char* const kEnemies[] = {"templates/enemies/raider.json", "templates/enemies/gunner.json",
                                "templates/enemies/brute.json"};

enum class Kind { Game, Bare };

// The level scene of the first arcade level, with the bench's own enemies instead of the level's groups.
struct Arena {
  std::unique_ptr<rb::World> world;
  rb::GameObject* player = nullptr;
  std::vector<AIGroup*> groups;
  int enemies = 0;

  Arena(int n, Kind kind) {
    static const bool quiet = (rb::log::Configure("error"), true);
    (void)quiet;
    rb::RunOptions o;
    o.contentDir = std::string(RAMBLAST_SOURCE_DIR) + "/content";
    o.seed = 5;
    world = std::make_unique<rb::World>(o);
    world->InstallRegisteredSystems();
    world->LoadSceneNow("GamePlay");
    GameObjectsContainer* registry = GameObjectsContainer::Instance();
    player = registry->playerGameObject.get();
    rb::GameObject* level = registry->levelController->gameObject();
    if (rb::GameObject* own = level->FindChild("AIGroups")) own->SetActive(false);
    GameStateHandler::Instance()->totalEnimiesToKill = 1 << 30;  // kills never end the level here
    // The player cannot die here (no recovery offer slows the run) and drives a wide circle, moved by code.
    if (auto* damage = player->GetComponent<rb::DamageComponent>()) damage->HP = 1e9f;
    player->GetComponent<rb::RigidBody>()->isKinematic = true;

    // Groups of at most 20 around the player, spawning fast, all armed.
    const int perGroup = 20;
    const int groupCount = (n + perGroup - 1) / perGroup;
    for (int g = 0; g < groupCount; ++g) {
      const float a = 6.2831853f * static_cast<float>(g) / static_cast<float>(std::max(groupCount, 1));
      rb::GameObject* o = world->CreateObject("Bench Group " + std::to_string(g), level);
      o->transform().SetPosition({std::sin(a) * 90.0f, 0, std::cos(a) * 90.0f});
      auto* group = o->AddComponent<AIGroup>();
      for (const char* t : kEnemies) group->m_Prefabs.push_back(world->content().LoadTemplate(t));
      group->m_MaxCountAtATime = std::min(perGroup, n - g * perGroup);
      group->m_GroupRadius = 35;
      group->maxObjectsToInstantiate = 1000000;
      group->m_SpawnInterval = 0.05f;
      group->initialWaitTimeToStart = 0;
      group->instantiateOnFacingPlayerFlag = true;
      group->canShootBullets = true;
      group->canShootMissiles = true;
      groups.push_back(group);
    }
    // Fill up to n alive, then let them settle and close in.
    for (int f = 0; f < 60 * 30 && Alive() < n; ++f) Step();
    for (int f = 0; f < 240; ++f) Step();
    if (kind == Kind::Bare) StripGame();
    enemies = Alive();
  }

  int Alive() const {
    int alive = 0;
    for (const AIGroup* g : groups) alive += static_cast<int>(g->m_AliveAgents.size());
    return alive;
  }

  // The cars keep their bodies, car controllers and AI drivers; everything of the game goes, the groups too.
  void StripGame() {
    std::vector<rb::GameObject*> cars;
    for (AIGroup* g : groups)
      for (const auto& a : g->m_AliveAgents)
        if (a) cars.push_back(a->gameObject());
    for (AIGroup* g : groups) {
      for (rb::GameObject* car : cars)
        if (car->parent() == g->gameObject()) car->SetParent(nullptr, true);
      world->DestroyImmediate(g->gameObject());
    }
    groups.clear();
    for (rb::GameObject* car : cars) {
      for (rb::Behaviour* b : std::vector<rb::Behaviour*>{car->GetComponent<EnemiesShoot>(), car->GetComponent<RammingDamage>(),
                                                          car->GetComponent<EnemyDeadAI>(), car->GetComponent<RewardOnDeath>()})
        if (b) world->DestroyImmediate(b);
      if (auto* weapons = car->GetComponentInChildren<rb::WeaponController>(true)) world->DestroyImmediate(weapons->gameObject());
    }
    bareCars = static_cast<int>(cars.size());
  }

  void Step() {
    const double t = world->time().time();
    player->transform().SetPosition({60.0f * static_cast<float>(std::sin(t * 0.15)), 0.6f,
                                     60.0f * static_cast<float>(std::cos(t * 0.15))});
    player->transform().SetEulerAngles({0, static_cast<float>(std::fmod(t * 0.15 * 57.29578 + 90.0, 360.0)), 0});
    world->Frame(kFrame);
  }

  int bareCars = 0;
};

// A digest of where every body of the level ended, as the label: two builds that simulate alike print the
// same one, so a change meant to be only faster can be checked to be exactly that.
std::string Digest(rb::World& world) {
  uint64_t h = 1469598103934665603ull;
  for (rb::RigidBody* b : world.FindObjectsOfType<rb::RigidBody>()) {
    const glm::vec3 p = b->transform().position();
    const glm::quat q = b->transform().rotation();
    const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    const auto* bytes = reinterpret_cast<const unsigned char*>(v);
    for (size_t i = 0; i < sizeof(v); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof(text), "state %016llx", static_cast<unsigned long long>(h));
  return text;
}

void Report(benchmark::State& state, const Arena& arena, int enemies) {
  state.SetLabel(Digest(*arena.world));
  state.counters["enemies"] = enemies;
  if (enemies > 0)
    state.counters["per_enemy"] =
        benchmark::Counter(enemies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (!arena.groups.empty()) {
    long spawned = 0;
    for (const AIGroup* g : arena.groups) spawned += 1000000 - g->maxObjectsToInstantiate;
    state.counters["spawned"] = static_cast<double>(spawned);
  }
}

// Bullet's own vehicles, each ray skipping the car that casts it (they start inside the chassis box).
class NotSelfRaycaster : public btVehicleRaycaster {
 public:
  NotSelfRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      const btCollisionObject* self = nullptr;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
      }
    } cb(from, to);
    cb.self = self_;
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject* self_;
};

// The level's scenery and the enemies' cars, copied into a Bullet world of their own. The arena stays
// alive and still: its shapes are borrowed.
struct BareBullet {
  Arena arena;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> scenery;
  struct Car {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<NotSelfRaycaster> ray;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float engine = 0, topSpeed = 0, maxSteer = 0;
  };
  std::vector<Car> cars;
  std::unique_ptr<btCollisionObject> player;
  double time = 0, accumulator = 0;
  float step = 0.02f;

  explicit BareBullet(int n) : arena(n, Kind::Game) {
    rb::PhysicsSystem& physics = rb::PhysicsSystem::Of(*arena.world);
    physics.Sync();
    step = arena.world->time().fixedDeltaTime();
    time = arena.world->time().time();
    dyn.setGravity(btVector3(0, -9.81f, 0));
    btCollisionObjectArray& objects = rb::BulletWorld(physics).getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      const btCollisionObject* o = objects[i];
      if (!o->isStaticObject() || !o->hasContactResponse() || btRigidBody::upcast(o)) continue;
      auto copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
      copy->setWorldTransform(o->getWorldTransform());
      copy->setFriction(o->getFriction());
      copy->setRestitution(o->getRestitution());
      dyn.addCollisionObject(copy.get());
      scenery.push_back(std::move(copy));
    }
    if (btRigidBody* p = rb::BulletBody(*arena.player->GetComponent<rb::RigidBody>())) {
      player = std::make_unique<btCollisionObject>();
      player->setCollisionShape(p->getCollisionShape());
      player->setWorldTransform(p->getWorldTransform());
      player->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      player->setActivationState(DISABLE_DEACTIVATION);
      dyn.addCollisionObject(player.get());
    }
    for (const AIGroup* g : arena.groups)
      for (const auto& agent : g->m_AliveAgents)
        if (agent) AddCar(*agent->gameObject());
  }

  ~BareBullet() {
    for (Car& c : cars) {
      dyn.removeAction(c.vehicle.get());
      dyn.removeRigidBody(c.body.get());
    }
    for (auto& o : scenery) dyn.removeCollisionObject(o.get());
    if (player) dyn.removeCollisionObject(player.get());
  }

  void AddCar(rb::GameObject& enemy) {
    auto* rb = enemy.GetComponent<rb::RigidBody>();
    auto* cc = enemy.GetComponent<rb::CarController>();
    btRigidBody* src = rb && cc ? rb::BulletBody(*rb) : nullptr;
    if (!src || src->getInvMass() <= 0) return;
    Car c;
    const btScalar mass = 1 / src->getInvMass();
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, src->getCollisionShape(), src->getLocalInertia());
    info.m_linearDamping = src->getLinearDamping();
    info.m_angularDamping = src->getAngularDamping();
    info.m_friction = src->getFriction();
    info.m_restitution = src->getRestitution();
    c.body = std::make_unique<btRigidBody>(info);
    c.body->setWorldTransform(src->getWorldTransform());
    c.body->setLinearVelocity(src->getLinearVelocity());
    c.body->setAngularVelocity(src->getAngularVelocity());
    c.body->setActivationState(DISABLE_DEACTIVATION);
    dyn.addRigidBody(c.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = cc->suspensionStiffness;
    tuning.m_suspensionCompression = cc->suspensionCompression;
    tuning.m_suspensionDamping = cc->suspensionDamping;
    tuning.m_frictionSlip = cc->frictionSlip;
    tuning.m_maxSuspensionTravelCm = cc->suspensionRestLength * 100.0f;
    tuning.m_maxSuspensionForce = static_cast<float>(mass) * 9.81f * 4.0f;
    c.ray = std::make_unique<NotSelfRaycaster>(dyn, c.body.get());
    c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.ray.get());
    c.vehicle->setCoordinateSystem(0, 1, 2);
    const glm::vec3 com = rb->centerOfMass * enemy.transform().lossyScale();
    for (int w = 0; w < 4; ++w) {
      const glm::vec3 mount(w % 2 ? cc->trackWidth / 2 : -cc->trackWidth / 2, cc->wheelHeight,
                            w < 2 ? cc->frontAxle : cc->rearAxle);
      btWheelInfo& wheel = c.vehicle->addWheel(rb::ToBt(mount - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               cc->suspensionRestLength, cc->wheelRadius, tuning, w < 2);
      wheel.m_rollInfluence = cc->rollInfluence;
    }
    dyn.addAction(c.vehicle.get());
    c.engine = cc->maxEngineForce;
    c.topSpeed = cc->maxSpeed / 3.6f;
    c.maxSteer = glm::radians(cc->maxSteerAngle);
    cars.push_back(std::move(c));
  }

  // The player's circle, as Arena::Step drives it.
  btVector3 PlayerAt(double t) const {
    return btVector3(60.0f * static_cast<float>(std::sin(t * 0.15)), 0.6f, 60.0f * static_cast<float>(std::cos(t * 0.15)));
  }

  void Frame() {
    time += kFrame;
    const btVector3 target = PlayerAt(time);
    if (player) player->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), static_cast<float>(time * 0.15 + 1.5707963)), target));
    accumulator += kFrame;
    while (accumulator + 1e-9 >= step) {
      accumulator -= step;
      for (Car& c : cars) {
        const btTransform& t = c.body->getWorldTransform();
        const btVector3 local = t.invXform(target);
        const float angle = std::atan2(static_cast<float>(local.x()), static_cast<float>(local.z()));
        const float forward = static_cast<float>(c.body->getLinearVelocity().dot(t.getBasis().getColumn(2)));
        const float force = forward < c.topSpeed ? c.engine : 0.0f;
        for (int w = 0; w < 2; ++w) c.vehicle->setSteeringValue(std::clamp(angle, -c.maxSteer, c.maxSteer), w);
        for (int w = 2; w < 4; ++w) c.vehicle->applyEngineForce(force, w);
      }
      dyn.stepSimulation(step, 0, step);
    }
  }
};

void BM_GamePlayFrame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), Kind::Game);
  for (auto _ : state) arena.Step();
  Report(state, arena, arena.Alive());
}

void BM_BareCarsFrame(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), Kind::Bare);
  for (auto _ : state) arena.Step();
  Report(state, arena, arena.bareCars);
}

void BM_BareBulletFrame(benchmark::State& state) {
  BareBullet bare(static_cast<int>(state.range(0)));
  for (auto _ : state) bare.Frame();
  state.counters["enemies"] = static_cast<double>(bare.cars.size());
  state.counters["per_enemy"] = benchmark::Counter(static_cast<double>(bare.cars.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Ten seconds of play each; RAMBLAST_BENCH_FRAMES asks for more (a profile of the frame, not of the set-up).
static int Frames() {
  const char* asked = std::getenv("RAMBLAST_BENCH_FRAMES");
  const int n = asked ? std::atoi(asked) : 0;
  return n > 0 ? n : 600;
}

BENCHMARK(BM_GamePlayFrame)->Arg(0)->Arg(20)->Arg(100)->Arg(500)->Iterations(Frames())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCarsFrame)->Arg(20)->Arg(100)->Arg(500)->Iterations(Frames())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletFrame)->Arg(20)->Arg(100)->Arg(500)->Iterations(Frames())->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
