/*
 * Turns collider fields into Bullet shapes and keeps a collider's place in the physics world in
 * step with its being enabled. Enabling and disabling are passed to PhysicsSystem, and Refresh
 * runs the two back to back. The CreateShape overrides take the object's scale and return a new
 * shape the caller owns; the mesh version also parks the arrays its shape points into in the
 * ColliderRuntime. Registrations at the end give fields and Refresh their names.
 */
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

namespace {
constexpr float kMinExtent = 1e-3f;
// Drops the sign and keeps a floor, so mirrored or zero sizes still give a shape with thickness:
// -2 becomes 2, 0 becomes 0.001.
float Positive(float v) { return std::max(std::abs(v), kMinExtent); }
glm::vec3 Positive(const glm::vec3& v) { return {Positive(v.x), Positive(v.y), Positive(v.z)}; }

// Only the order matters, so the count runs on for the whole program: colliders of one World are made one
// after another, in the same order whenever the same run is played again.
uint64_t NextCreationSequence() {
  // Atomic, so two colliders made on different threads still get different numbers.
  static std::atomic<uint64_t> next{0};
  return next++;
}
}  // namespace

// The copy takes a number of its own and leaves runtime_ out, so it does not share the source's
// Bullet objects.
Collider::Collider(const Collider& o)
    : Behaviour(o), isTrigger(o.isTrigger), center(o.center), friction(o.friction), restitution(o.restitution),
      creationSequence_(NextCreationSequence()) {}

Collider::Collider() : creationSequence_(NextCreationSequence()) {}
// Defined here because the header only forward-declares ColliderRuntime, and destroying its
// unique_ptr needs the full type.
Collider::~Collider() = default;

RigidBody* Collider::attachedRigidbody() const {
  // runtime() dereferences the pointer, so this check has to come first.
  if (!inWorld()) return nullptr;
  if (RigidBody* b = runtime().body.get()) return b;
  // A trigger is not part of a compound shape; the body it moves with is kept in follows.
  return runtime().follows.get();
}

void Collider::Refresh() {
  if (!isActiveAndEnabled()) return;
  PhysicsSystem& p = PhysicsSystem::Of(world());
  p.ColliderDisabled(*this);
  p.ColliderEnabled(*this);
}

void Collider::OnEnable() { PhysicsSystem::Of(world()).ColliderEnabled(*this); }
void Collider::OnDisable() {
  if (auto* p = world().GetSystem<PhysicsSystem>()) p->ColliderDisabled(*this);
}

btCollisionShape* BoxCollider::CreateShape(const glm::vec3& scale, bool, ColliderRuntime&) const {
  // Bullet takes half extents: size 1 at scale (2, 1, -4) gives (1, 0.5, 2).
  return new btBoxShape(ToBt(Positive(size * scale) * 0.5f));
}

btCollisionShape* SphereCollider::CreateShape(const glm::vec3& scale, bool, ColliderRuntime&) const {
  glm::vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2) gives
  // 1.5.
  return new btSphereShape(Positive(radius * std::max({s.x, s.y, s.z})));
}

btCollisionShape* CapsuleCollider::CreateShape(const glm::vec3& scale, bool, ColliderRuntime&) const {
  glm::vec3 s = glm::abs(scale);
  // Out-of-range directions go to the nearest axis, which also keeps the index into s valid.
  int axis = std::clamp(direction, 0, 2);
  float along = s[axis];
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  float r = Positive(radius * across);
  // Height 2 and radius 0.5 unscaled leave 1. Scaled by 3 across only, the radius is 1.5 and 2 - 3
  // clamps to 0, leaving a sphere.
  float cylinder = std::max(height * along - 2 * r, 0.0f);  // the straight part between the two caps
  if (axis == 0) return new btCapsuleShapeX(r, cylinder);
  if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
  return new btCapsuleShape(r, cylinder);
}

btCollisionShape* MeshCollider::CreateShape(const glm::vec3& scale, bool moving, ColliderRuntime& rt) const {
  const std::string where = gameObject() ? gameObject()->Path() : std::string("?");
  if (triangles.empty() || triangles.size() % 3 != 0) {
    log::Error("MeshCollider on '{}': triangles must hold three indices per triangle (got {})", where,
               triangles.size());
    return nullptr;
  }
  // Bullet does not check indices, so one bad index rejects the whole mesh before anything is
  // built.
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      log::Error("MeshCollider on '{}': triangle index {} is outside the {} vertices", where, i, vertices.size());
      return nullptr;
    }
  if (moving) {
    auto* hull = new btConvexHullShape();
    // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
    // points.
    for (const glm::vec3& v : vertices) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    return hull;
  }
  rt.meshVertices.clear();
  rt.meshVertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) {
    glm::vec3 p = v * scale;
    rt.meshVertices.insert(rt.meshVertices.end(), {p.x, p.y, p.z});
  }
  // Bullet reads these arrays in place, so they are copies in rt, and neither may be resized while
  // the shape is in use.
  rt.meshIndices = triangles;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(rt.meshIndices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(rt.meshIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(rt.meshVertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  rt.mesh = std::make_unique<btTriangleIndexVertexArray>();
  rt.mesh->addIndexedMesh(part, PHY_INTEGER);
  // The shape keeps a pointer to rt.mesh without owning it; true asks for the compressed bounds
  // tree.
  return new btBvhTriangleMeshShape(rt.mesh.get(), true);
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::Collider, "Collider",
    Field("isTrigger", &rb::Collider::isTrigger),
    Field("center", &rb::Collider::center),
    Field("friction", &rb::Collider::friction),
    Field("restitution", &rb::Collider::restitution),
    Op("Refresh", &rb::Collider::Refresh));
REGISTER_BEHAVIOUR_AS(rb::BoxCollider, "BoxCollider", Extends<rb::Collider>(),
    Field("size", &rb::BoxCollider::size));
REGISTER_BEHAVIOUR_AS(rb::SphereCollider, "SphereCollider", Extends<rb::Collider>(),
    Field("radius", &rb::SphereCollider::radius));
REGISTER_BEHAVIOUR_AS(rb::CapsuleCollider, "CapsuleCollider", Extends<rb::Collider>(),
    Field("radius", &rb::CapsuleCollider::radius),
    Field("height", &rb::CapsuleCollider::height),
    Field("direction", &rb::CapsuleCollider::direction));
REGISTER_BEHAVIOUR_AS(rb::MeshCollider, "MeshCollider", Extends<rb::Collider>(),
    Field("vertices", &rb::MeshCollider::vertices),
    Field("triangles", &rb::MeshCollider::triangles));
