#pragma once
// The Bullet side of the physics package. Only the platform's own .cpp files include this header; game
// code reaches physics through collider.h, rigid_body.h and physics_system.h.
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/dynamics_world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/resting_pairs.h"
#include "platform/physics/rigid_body.h"

namespace rb {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Collision groups: who meets whom. Static scenery and static triggers never test against each other.
namespace group {
enum : int {
  Static = 1 << 6,         // colliders without a body
  Dynamic = 1 << 7,        // bodies moved by the simulation
  Kinematic = 1 << 8,      // bodies moved by their transform
  Trigger = 1 << 9,        // triggers without a body
  MovingTrigger = 1 << 10, // triggers that move with a body
  Query = 1 << 11,         // ray casts and overlap tests
};
int MaskOf(int g);
}  // namespace group

// What a Bullet collision object's user pointer points at.
enum class OwnerKind : int { None = 0, Collider = 1, Body = 2 };

// When a pose read from a transform was last found to be the one Bullet has: the transform's change
// count then, and the offset (a collider's centre, a body's centre of mass) it was read with.
struct PoseSeen {
  bool valid = false;
  uint32_t changes = 0;
  glm::vec3 offset{0.0f};
};

struct ColliderRuntime {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;       // its own object: scenery or a trigger
  // What the pose sync reads at every step, kept beside `object`:
  // when the pose was last read (and given to Bullet if it had moved): while the transform's change count
  // and the centre stay as they were then, the pose does too (poses.h).
  PoseSeen seen;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1, 0, 0, 0};
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  // For a shape that keeps no triangles of its own (a terrain): makes them, in its own axes, when the
  // navigation mesh reads them, rather than keeping a copy for the level's life.
  std::function<void(std::vector<btScalar>& vertices, std::vector<int>& indices)> navigationTriangles;
  Ref<RigidBody> body;   // the body whose compound shape holds it (solid colliders on a body)
  Ref<RigidBody> follows;  // the body a trigger moves with
  int group = 0;
  int slot = -1;  // index in PhysicsWorldState::colliders
  bool dirty = true;
};

struct RigidBodyRuntime {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  // What the sync before each step reads of every body, kept together:
  PoseSeen seen;  // as a collider's
  glm::vec3 velocityBefore{0.0f};  // at the start of the current step
  float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
  bool dirty = true;
  bool appliedKinematic = false;
  bool appliedGravity = true;
  bool appliedFreeze = false;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1, 0, 0, 0};
  std::vector<Collider*> colliders;  // in the compound's child order
  int slot = -1;  // index in PhysicsWorldState::bodies
  int group = 0;
};

struct PairContact {
  Ref<Collider> a, b;
  bool trigger = false;
  glm::vec3 point{0.0f};
  glm::vec3 normalOnB{0.0f};  // Bullet's normal on B, pointing toward A
  float impulse = 0;
  int contacts = 0;
};

// A pair touching after a step: its colliders' creation sequences (older first) and what was reported of it.
struct TouchingPair {
  uint64_t a, b;
  PairContact contact;
};

// One touching contact point of a step, as the contact delivery gathers them before it merges each pair's.
struct ContactPoint {
  Collider* first;  // the older collider
  Collider* second;
  bool trigger;
  bool penetrating;
  glm::vec3 point;
  glm::vec3 normalOnB;  // toward the first
  float impulse;
};

// Where a run of the step's points lies in the pairs' order: the colliders' creation sequences (older first)
// and the places of the run's points among the step's points, which follow one another (a manifold's points
// mostly belong to one pair). The sort moves these, not the points themselves.
struct ContactPointKey {
  uint64_t a, b;
  uint32_t first, count;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, written through when
// they are made (about 4 MB); a level keeps a few hundred pairs touching. Past the pools Bullet takes
// memory from the heap for each new one, so a pile-up only costs an allocation per extra pair.
inline btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

struct PhysicsWorldState {
  btDefaultCollisionConfiguration configuration{CollisionPools()};
  RestingPairDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

  // Every collider and body in the world, with what the sync before each step reads of it at hand rather
  // than behind the object (one in the world lives, with its runtime, until it leaves, when it is taken out).
  struct ColliderEntry {
    Collider* collider;
    ColliderRuntime* runtime;
    const Transform* transform;
  };
  struct BodyEntry {
    RigidBody* body;
    RigidBodyRuntime* runtime;
  };
  std::vector<ColliderEntry> colliders;
  std::vector<BodyEntry> bodies;
  std::vector<Ref<Collider>> dirtyColliders;
  std::vector<Ref<RigidBody>> dirtyBodies;
  std::vector<TouchingPair> touching;  // the pairs touching after the last step, in the order reported in
  // Reused by each step's contact delivery, so that it keeps its memory from step to step.
  std::vector<TouchingPair> touchingNext;
  std::vector<ContactPoint> contactPoints;
  std::vector<ContactPointKey> contactOrder;
  std::vector<PairContact> pendingExits;  // pairs ended by a collider leaving, told at the next delivery
  // Run after the scene has reached Bullet and before each step (vehicles: suspension and tyres act on the
  // velocities the step then integrates, so a parked car reads as still).
  std::vector<btActionInterface*> preStepActions;
};

// Bullet objects behind the public types, for the vehicle package.
btRigidBody* BulletBody(RigidBody& body);
btDiscreteDynamicsWorld& BulletWorld(PhysicsSystem& physics);
void AddPreStepAction(PhysicsSystem& physics, btActionInterface* action);
void RemovePreStepAction(PhysicsSystem& physics, btActionInterface* action);
// The collider a Bullet object (and a compound child index) stands for, or nullptr.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

}  // namespace rb
