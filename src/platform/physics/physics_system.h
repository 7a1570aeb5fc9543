#pragma once
// The physics world of a run: Bullet rigid bodies and colliders, stepped once per fixed step with the
// engine's step length (so a cut-scene that changes the step changes the simulation), then contacts:
// trigger enter/stay/exit and collision enter/stay/exit, each pair delivered once per step, after the
// step, to the enabled behaviours of both objects (and of the body's object when the collider sits on a
// child). Objects hidden or destroyed leave the world at once; pairs they were in end quietly for them,
// and the other side gets its exit only while the leaving collider still exists (hidden, not destroyed).
// A step's contacts are reported in the order their colliders were made (Collider::creationSequence), the
// older collider of a pair first, so a replay from a seed hears the same callbacks in the same order
// whatever the addresses of the objects and the layout of Bullet's own tree.
//
// Layers: every query takes a mask of object layers (bit 1 << GameObject::layer).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/event.h"
#include "platform/core/system.h"
#include "platform/physics/nav_mesh.h"

namespace rb {

class Collider;
class GameObject;
class RigidBody;
class Transform;
class World;
struct PhysicsWorldState;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  RigidBody* rigidbody = nullptr;  // the collider's body, or nullptr for scenery
  Transform& transform() const;
};

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  // The world's physics system, installed on first use when the app did not install it.
  static PhysicsSystem& Of(World& world);

  World& world() const { return world_; }
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);

  // Ray casts from `origin` along `direction` (need not be unit length), up to `maxDistance` metres.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = 1e6f, uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = 1e6f, uint32_t layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider touching or inside the sphere (each once), for explosions and proximity checks.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

  // Brings the Bullet world up to date with the scene (new, changed and moved colliders and bodies).
  // Steps and queries do it themselves; exposed for packages that reach into Bullet directly.
  void Sync();

  // The level's navigation mesh (built when a scene becomes active, rebuilt when static scenery changes).
  NavMesh& navMesh() { return *navMesh_; }

  // Steps taken so far, and the length of the last one.
  int64_t stepCount() const { return stepCount_; }
  float lastStep() const { return lastStep_; }
  // Raised after each step's contacts have been delivered.
  Event<float> afterStep;

  // Engine calls.
  void FixedStep(float dt) override;
  void Shutdown() override;
  void SceneChanged(Scene& scene) override;
  void Step(float dt);  // one step outside the frame (tests, tools)

  // Bookkeeping used by colliders and bodies.
  void ColliderEnabled(Collider& c);
  void ColliderDisabled(Collider& c);
  void BodyEnabled(RigidBody& b);
  void BodyDisabled(RigidBody& b);
  PhysicsWorldState& state() { return *state_; }

 private:
  std::vector<RaycastHit> CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  uint32_t layerMask, QueryTriggers triggers, bool all);
  void PreStep();
  void MoveObjectsWithBodies();
  void DeliverContacts();
  World& world_;
  std::unique_ptr<PhysicsWorldState> state_;
  std::unique_ptr<NavMesh> navMesh_;
  int64_t stepCount_ = 0;
  float lastStep_ = 0;
};

// Shorthand for behaviours: Physics(world()).Raycast(...).
inline PhysicsSystem& Physics(World& world) { return PhysicsSystem::Of(world); }
inline NavMesh& Navigation(World& world) { return PhysicsSystem::Of(world).navMesh(); }

}  // namespace rb
