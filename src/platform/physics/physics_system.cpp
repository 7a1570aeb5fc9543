// The physics system: the Bullet world of a run, its step, and the Bullet objects behind the public types
// for the platform's other packages. Joining and leaving (physics_members.cpp), bringing Bullet up to
// date (physics_sync.cpp), contacts (physics_contacts.cpp) and queries (physics_queries.cpp) have files
// of their own.
#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/core/registry.h"  // RB_CONCAT, used by REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

int group::MaskOf(int g) {
  switch (g) {
    case Static: return Dynamic | MovingTrigger | Query;
    case Dynamic: return Static | Dynamic | Kinematic | Trigger | MovingTrigger | Query;
    case Kinematic: return Dynamic | Trigger | MovingTrigger | Query;
    case Trigger: return Dynamic | Kinematic | MovingTrigger | Query;
    case MovingTrigger: return Static | Dynamic | Kinematic | Trigger | MovingTrigger | Query;
    default: return 0;
  }
}

// ---------------------------------------------------------------- access for the platform's packages

btRigidBody* BulletBody(RigidBody& body) {
  RigidBodyRuntime* rt = body.runtime();
  return rt ? rt->body.get() : nullptr;
}

btDiscreteDynamicsWorld& BulletWorld(PhysicsSystem& physics) { return physics.state().dynamics; }

void AddPreStepAction(PhysicsSystem& physics, btActionInterface* action) {
  physics.state().preStepActions.push_back(action);
}

void RemovePreStepAction(PhysicsSystem& physics, btActionInterface* action) {
  std::erase(physics.state().preStepActions, action);
}

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  switch (static_cast<OwnerKind>(object->getUserIndex())) {
    case OwnerKind::Collider: return static_cast<Collider*>(object->getUserPointer());
    case OwnerKind::Body: {
      auto* body = static_cast<RigidBody*>(object->getUserPointer());
      RigidBodyRuntime* rt = body->runtime();
      if (!rt || rt->colliders.empty()) return nullptr;
      if (childIndex < 0 || childIndex >= static_cast<int>(rt->colliders.size())) return rt->colliders.front();
      return rt->colliders[childIndex];
    }
    default: return nullptr;
  }
}

Transform& RaycastHit::transform() const { return gameObject->transform(); }

// ---------------------------------------------------------------- the system

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), state_(std::make_unique<PhysicsWorldState>()), navMesh_(std::make_unique<NavMesh>(*this)) {
  state_->dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Bodies sleep a little sooner than Bullet's default, so a level full of parked debris costs little.
  state_->dynamics.getSolverInfo().m_numIterations = 10;
}

PhysicsSystem::~PhysicsSystem() {
  // Whatever is still in the Bullet world belongs to objects that outlive the system; take it out so
  // Bullet does not touch freed memory, and forget the runtime handles.
  auto& dyn = state_->dynamics;
  for (int i = dyn.getNumCollisionObjects() - 1; i >= 0; --i) dyn.removeCollisionObject(dyn.getCollisionObjectArray()[i]);
}

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* p = world.GetSystem<PhysicsSystem>()) return *p;
  return *static_cast<PhysicsSystem*>(world.AddSystem(std::make_unique<PhysicsSystem>(world), 100));
}

glm::vec3 PhysicsSystem::gravity() const { return ToGlm(state_->dynamics.getGravity()); }
void PhysicsSystem::SetGravity(const glm::vec3& g) {
  state_->dynamics.setGravity(rb::ToBt(g));
  for (const auto& entry : state_->bodies)
    if (btRigidBody* body = entry.runtime->body.get(); body && entry.body->useGravity && !entry.body->isKinematic) {
      body->setGravity(rb::ToBt(g));
      body->activate();
    }
}

void PhysicsSystem::Shutdown() {}

void PhysicsSystem::SceneChanged(Scene&) {
  navMesh_->MarkStale();
  // A scene without static scenery (a menu) gets no mesh.
  bool any = false;
  Sync();
  for (const auto& entry : state_->colliders)
    if (entry.runtime->group == group::Static) any = true;
  if (any) navMesh_->Build();
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep(float dt) { Step(dt); }

void PhysicsSystem::Step(float dt) {
  if (dt <= 0) return;
  PreStep();
  for (btActionInterface* a : state_->preStepActions) a->updateAction(&state_->dynamics, dt);
  // One Bullet step of exactly the engine's step length: the engine's accumulator already decided
  // how many steps this frame takes.
  state_->dynamics.stepSimulation(dt, 0, dt);
  ++stepCount_;
  lastStep_ = dt;
  MoveObjectsWithBodies();
  DeliverContacts();
  afterStep.Invoke(dt);
}

}  // namespace rb

REGISTER_SYSTEM("physics", 100, [](rb::World& w, const rb::RunOptions& o) {
  auto physics = std::make_unique<rb::PhysicsSystem>(w);
  // Navigation meshes are kept beside the store: rebuildable, never the player's data.
  if (!o.dataDir.empty()) physics->navMesh().SetCacheFolder(o.dataDir + "/cache");
  return physics;
});
