// Bullet's step with the repeated per-object work remembered: see dynamics_world.h for why that is exact.
#include "platform/physics/dynamics_world.h"
#include "platform/physics/same_bytes.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <cstring>
#include <typeinfo>

static_assert(sizeof(btTransform) == 16 * sizeof(float), "a single-precision transform, compared as its bytes");

namespace rb {

namespace {

bool SameVector(const btVector3& a, const btVector3& b) { return SameBytes<3 * sizeof(btScalar)>(a.m_floats, b.m_floats); }

bool SameTransform(const btTransform& a, const btTransform& b) {
  const btMatrix3x3& x = a.getBasis();
  const btMatrix3x3& y = b.getBasis();
  return SameVector(x[0], y[0]) && SameVector(x[1], y[1]) && SameVector(x[2], y[2]) && SameVector(a.getOrigin(), b.getOrigin());
}

// The tree's bounds of a proxy already hold the bounds it is handed: the tree needs no update and no pair
// can be new, so all the broadphase does is note the call and move the proxy to the list of the proxies
// touched in this round (the order of those lists decides when and in which order proxies settle into its
// tree of still ones, so it is kept exactly).
bool AlreadyHeld(const btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi) {
  if (proxy.stage == btDbvtBroadphase::STAGECOUNT) return false;  // in the tree of still ones
  // Every way the broadphase has of setting a proxy's bounds leaves its leaf holding them, so the bounds it
  // was last handed need no look at the leaf.
  if (SameVector(proxy.m_aabbMin, lo) && SameVector(proxy.m_aabbMax, hi)) return true;
  const btDbvtVolume aabb = btDbvtVolume::FromMM(lo, hi);
  return Intersect(proxy.leaf->volume, aabb) && proxy.leaf->volume.Contain(aabb);
}

void Touch(btDbvtBroadphase& bp, btDbvtProxy& proxy, const btVector3& lo, const btVector3& hi) {
  ++bp.m_updates_call;
  btDbvtProxy*& from = bp.m_stageRoots[proxy.stage];
  if (proxy.links[0]) proxy.links[0]->links[1] = proxy.links[1];
  else from = proxy.links[1];
  if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
  proxy.m_aabbMin = lo;
  proxy.m_aabbMax = hi;
  proxy.stage = bp.m_stageCurrent;
  btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
  proxy.links[0] = nullptr;
  proxy.links[1] = to;
  if (to) to->links[0] = &proxy;
  to = &proxy;
}

}  // namespace

void DynamicsWorld::updateAabbs() {
  // Bullet's own broadphase (not a kind of it that may do more) is handed the bounds of still objects directly.
  auto* dbvt = typeid(*m_broadphasePairCache) == typeid(btDbvtBroadphase) ? static_cast<btDbvtBroadphase*>(m_broadphasePairCache) : nullptr;
  const int n = m_collisionObjects.size();
  if (static_cast<int>(bounds_.size()) < n) bounds_.resize(n);
  for (int i = 0; i < n; ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    // Only objects that stay where they are: Bullet widens a moving body's bounds along its motion, and
    // takes a body with unbounded ones out of the simulation.
    if (!o->isStaticObject()) {
      updateSingleAabb(o);
      continue;
    }
    const btTransform& pose = o->getWorldTransform();
    const btCollisionShape* shape = o->getCollisionShape();
    Bounds& b = bounds_[i];
    const bool sameShape = b.object == o && b.shape == shape;
    // Only a compound's revision is read from the shape; a shape known not to be one is not looked at.
    const bool compound = sameShape ? b.compound : shape->isCompound();
    const int revision = compound ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    if (!sameShape || b.shapeRevision != revision || !SameBytes<sizeof(float)>(&b.threshold, &gContactBreakingThreshold) ||
        !SameBytes<sizeof b.transform>(b.transform, &pose)) {
      // As Bullet works them out for a static object: the shape's bounds, widened by the contact threshold.
      shape->getAabb(pose, b.lo, b.hi);
      const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
      b.lo -= threshold;
      b.hi += threshold;
      b.object = o;
      std::memcpy(b.transform, &pose, sizeof b.transform);
      b.shape = shape;
      b.compound = compound;
      b.shapeRevision = revision;
      b.threshold = gContactBreakingThreshold;
    }
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    if (dbvt && proxy && AlreadyHeld(*proxy, b.lo, b.hi)) {
      Touch(*dbvt, *proxy, b.lo, b.hi);
      continue;
    }
    m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), b.lo, b.hi, m_dispatcher1);
  }
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  objectsReordered_ = true;
}
void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  objectsReordered_ = true;
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  if (timeStep == btScalar(0)) {
    btDiscreteDynamicsWorld::saveKinematicState(timeStep);
    return;
  }
  const int n = m_collisionObjects.size();
  if (static_cast<int>(kinematic_.size()) < n) kinematic_.resize(n);
  // Bullet adds an object at the end of its list and fills a removed one's place with the last object.
  if (objectsReordered_) {
    bodyPlaces_.clear();
    listed_ = 0;
    objectsReordered_ = false;
  }
  for (; listed_ < n; ++listed_)
    if (btRigidBody::upcast(m_collisionObjects[listed_])) bodyPlaces_.push_back(listed_);
  for (int i : bodyPlaces_) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    StillKinematic& k = kinematic_[i];
    const btTransform& pose = body->getWorldTransform();
    if (!body->getMotionState() && k.body == body && SameBytes<sizeof timeStep>(&k.step, &timeStep) && SameTransform(pose, k.pose) &&
        SameTransform(body->getInterpolationWorldTransform(), k.pose) &&
        SameVector(body->getLinearVelocity(), k.linear) && SameVector(body->getAngularVelocity(), k.angular) &&
        SameVector(body->getInterpolationLinearVelocity(), k.linear) &&
        SameVector(body->getInterpolationAngularVelocity(), k.angular))
      continue;  // still where the remembered step found it standing: that step's velocities stand
    const bool standing = SameTransform(body->getInterpolationWorldTransform(), pose);
    body->saveKinematicState(timeStep);
    k.body = nullptr;
    if (standing && !body->getMotionState()) {
      k.body = body;
      k.step = timeStep;
      k.pose = body->getWorldTransform();
      k.linear = body->getLinearVelocity();
      k.angular = body->getAngularVelocity();
    }
  }
}

}  // namespace rb
