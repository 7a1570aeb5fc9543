// Queries of the physics world: ray casts and sphere overlaps, by layer mask, with or without triggers.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

namespace {

// Bit n of the mask stands for layer n: layer 3 passes a mask of 8 but not one of 7. A null object
// counts as layer 0, and a layer outside 0 to 31 passes every mask, as it has no bit to shift to.
bool LayerIn(const GameObject* o, uint32_t mask) {
  int layer = o ? o->layer : 0;
  return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;

  // A cheap refusal before the shapes are tested. Layers wait until addSingleResult, because a
  // body can hold colliders of several objects and the one hit is not known yet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!triggers && !o->hasContactResponse()) return false;
    return static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::None;
  }
  // The returned fraction tells Bullet how much of the ray still matters. Rejected hits return it
  // unchanged, so a filtered collider does not hide what lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    // Only a body's index names a child of its compound shape. For an object with a single
    // collider it may be a triangle of a mesh, so it is dropped.
    if (static_cast<OwnerKind>(r.m_collisionObject->getUserIndex()) != OwnerKind::Body) child = -1;
    Collider* c = ColliderOf(r.m_collisionObject, child);
    if (!c || !LayerIn(c->gameObject(), mask) || (!triggers && c->isTrigger)) return m_closestHitFraction;
    RaycastHit h;
    h.point = ToGlm(from.lerp(to, r.m_hitFraction));
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = ToGlm(n.normalized());
    h.distance = static_cast<float>(from.distance(to) * r.m_hitFraction);
    h.collider = c;
    h.gameObject = c->gameObject();
    h.rigidbody = c->attachedRigidbody();
    // With all hits wanted the fraction stays at its start, so farther hits keep coming, in no set
    // order.
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
    // Each nearer hit replaces the last and shortens the ray: after one at 0.4, Bullet looks only
    // for hits before 0.4.
    hits.assign(1, h);
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

}  // namespace

// One ray through the world: every hit in order of distance, or only the nearest.
std::vector<RaycastHit> PhysicsSystem::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                               uint32_t layerMask, QueryTriggers triggers, bool all) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused too. An infinite maxDistance passes and
  // is capped below.
  if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return {};
  // Colliders enabled and bodies marked since the last step must be in Bullet before the ray is
  // cast. Sync does not carry over transforms that were merely moved; PreStep does that.
  Sync();
  RayCollector cb;
  cb.mask = layerMask;
  cb.triggers = triggers == QueryTriggers::Collide;
  cb.all = all;
  cb.from = rb::ToBt(origin);
  // The direction is normalized, so its length does not scale the reach: (0, 0, 2) with a
  // maxDistance of 50 ends 50 units along z, and a hit at fraction 0.25 has distance 12.5.
  cb.to = rb::ToBt(origin + direction / len * std::min(maxDistance, 1e6f));
  cb.m_collisionFilterGroup = group::Query;
  cb.m_collisionFilterMask = -1;
  state_->dynamics.rayTest(cb.from, cb.to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return cb.hits;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                  float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  return CastRay(origin, direction, maxDistance, layerMask, triggers, true);
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, layerMask, triggers, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

// Returns each collider once, in the order Bullet finds it and not by distance.
std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) {
  if (!(radius > 0)) return {};
  Sync();
  btSphereShape sphere(radius);
  // The probe is never added to the world, so it can live on the stack and other queries do not
  // meet it.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), rb::ToBt(center)));

  struct Collector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<Collider*> found;
    std::unordered_set<Collider*> seen;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!triggers && !o->hasContactResponse()) return false;
      return static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::None;
    }
    // Called for each contact point, so one collider can come up several times.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points where the shapes are near but still apart; a distance of
      // exactly 0 counts as touching.
      if (cp.getDistance() > 0) return 0;
      // The probe can be either side of the pair, and the child index must come from the same side
      // as the object found.
      bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      int child = probeIs0 ? index1 : index0;
      if (static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::Body) child = -1;
      Collider* c = ColliderOf(o, child);
      if (!c || !LayerIn(c->gameObject(), mask) || (!triggers && c->isTrigger)) return 0;
      // The set drops repeats while the vector keeps the order of discovery.
      if (seen.insert(c).second) found.push_back(c);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.mask = layerMask;
  cb.triggers = triggers == QueryTriggers::Collide;
  cb.m_collisionFilterGroup = group::Query;
  cb.m_collisionFilterMask = -1;
  state_->dynamics.contactTest(&probe, cb);
  return cb.found;
}

}  // namespace rb
