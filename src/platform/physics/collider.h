#pragma once
// Colliders: the shapes of scene objects for contacts, triggers and ray casts.
//
// A collider on an object with a RigidBody (on the object itself or an ancestor) is part of that body's
// shape, offset by its position relative to the body. Without a body it is static scenery. A trigger
// (isTrigger) pushes nothing: it reports OnTriggerEnter/Stay/Exit when bodies pass through it.
// Shape fields (size, radius, ...) are read when the collider joins the physics world; after changing
// them on a live collider, call Refresh(). The object's scale at that moment scales the shape.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/not_copied.h"

class btCollisionShape;

namespace rb {

class RigidBody;
struct ColliderRuntime;

class Collider : public Behaviour {
 public:
  Collider();
  Collider(const Collider& o);
  ~Collider() override;

  bool isTrigger = false;
  glm::vec3 center{0.0f};     // offset of the shape in the object's own axes
  float friction = 0.6f;
  float restitution = 0.0f;   // bounciness 0..1

  // The body this collider moves with, or nullptr for static scenery.
  RigidBody* attachedRigidbody() const;
  // Rebuilds the shape from the current fields and scale.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

  // Engine use: the Bullet shape for the current fields, scaled; `moving` when it is part of a body the
  // simulation moves. The caller owns the shape; data it points at is kept in `rt`. nullptr when the
  // fields describe no usable shape (the reason is logged).
  virtual btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const = 0;
  ColliderRuntime& runtime() const { return **runtime_; }
  bool inWorld() const { return static_cast<bool>(*runtime_); }
  // The order colliders were made in (a template's copy is made when it is instantiated). Contacts are
  // reported in this order, never by address: addresses differ between builds and runs, and a replay from
  // a seed must deliver the same callbacks in the same order.
  uint64_t creationSequence() const { return creationSequence_; }

 private:
  friend class PhysicsSystem;
  mutable NotCopied<std::unique_ptr<ColliderRuntime>> runtime_;
  uint64_t creationSequence_;
};

// A box of `size` (full extents) around `center`.
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const override;
};

// A capsule of total `height` (end to end) along the axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const override;
};

// A triangle mesh: `vertices` in the object's own axes, `triangles` three indices per triangle. Static
// scenery (and kinematic bodies) use the exact triangles; under a moving body the mesh counts as its
// convex hull.
class MeshCollider : public Collider {
 public:
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;
  btCollisionShape* CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const override;
};

// A contact between two colliders, as seen by one of them.
struct Collision {
  GameObject* gameObject = nullptr;   // the other object (the one that carries the other collider)
  Collider* collider = nullptr;       // the other collider
  RigidBody* rigidbody = nullptr;     // the other collider's body, or nullptr for scenery
  Collider* thisCollider = nullptr;   // this side's collider
  // This side's body velocity minus the other's, both as they were before the step that made the contact.
  glm::vec3 relativeVelocity{0.0f};
  // Both bodies' velocities before that step (zero for scenery); the velocities now are after the impact.
  glm::vec3 velocityBefore{0.0f};
  glm::vec3 otherVelocityBefore{0.0f};
  glm::vec3 point{0.0f};              // a contact point in world space
  glm::vec3 normal{0.0f};             // world-space contact normal, pointing from the other toward this side
  float impulse = 0.0f;               // total impulse the contact applied in the step
  int contactCount = 0;

  Transform& transform() const { return gameObject->transform(); }
};

}  // namespace rb
