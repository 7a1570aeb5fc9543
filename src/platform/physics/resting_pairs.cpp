// Pairs at rest: see resting_pairs.h for why a skipped test is exactly the test.
#include "platform/physics/resting_pairs.h"
#include "platform/physics/same_bytes.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <cstddef>
#include <cstring>

namespace rb {

namespace {

static_assert(sizeof(btScalar) == sizeof(float) && sizeof(btTransform) == 16 * sizeof(float),
              "the inputs compare a single-precision transform as its bytes");
static_assert(sizeof(RestingPairDispatcher::ObjectInputs) ==
                  16 * sizeof(float) + sizeof(void*) + sizeof(int) + 6 * sizeof(float) + sizeof(int),
              "the inputs have no padding, so their bytes compare as their values");

constexpr size_t kPoint = sizeof(btManifoldPoint);
constexpr size_t kAge = offsetof(btManifoldPoint, m_lifeTime);

// A contact's fields, as three runs of bytes: the padding between them is left out (copies need not keep it).
constexpr size_t kFirstEnd = offsetof(btManifoldPoint, m_index1) + sizeof(int);
constexpr size_t kSecond = offsetof(btManifoldPoint, m_userPersistentData);
constexpr size_t kThird = offsetof(btManifoldPoint, m_lateralFrictionDir1);
constexpr size_t kThirdEnd = offsetof(btManifoldPoint, m_lateralFrictionDir2) + sizeof(btVector3);
static_assert(kSecond >= kFirstEnd && kThird >= kAge + sizeof(int), "the runs of a contact's fields follow each other");

// The same contact, its age left out when `age` is false.
bool SamePoint(const unsigned char* x, const unsigned char* y, bool age) {
  return SameBytes<kFirstEnd>(x, y) && SameBytes<kAge - kSecond>(x + kSecond, y + kSecond) &&
         SameBytes<kThirdEnd - kThird>(x + kThird, y + kThird) && (!age || SameBytes<sizeof(int)>(x + kAge, y + kAge));
}

// Everything of an object that Bullet's pair tests read. The game never changes a shape in place once it
// is in the world (a collider changed is a new shape), except a body's compound, whose revision counts its
// changes.
RestingPairDispatcher::ObjectInputs Describe(const btCollisionObject& o) {
  RestingPairDispatcher::ObjectInputs in;
  std::memset(&in, 0, sizeof in);
  std::memcpy(in.transform, &o.getWorldTransform(), sizeof in.transform);
  const btCollisionShape* shape = o.getCollisionShape();
  in.shape = shape;
  in.shapeRevision = shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
  in.friction = o.getFriction();
  in.rollingFriction = o.getRollingFriction();
  in.spinningFriction = o.getSpinningFriction();
  in.restitution = o.getRestitution();
  in.contactDamping = o.getContactDamping();
  in.contactStiffness = o.getContactStiffness();
  in.flags = o.getCollisionFlags();
  return in;
}

bool SameInputs(const RestingPairDispatcher::ObjectInputs& a, const RestingPairDispatcher::ObjectInputs& b) {
  return SameBytes<sizeof a>(&a, &b);
}

bool SameHeaders(const RestingPairDispatcher::Manifolds& a, const RestingPairDispatcher::Manifolds& b) {
  if (a.dispatcherManifolds != b.dispatcherManifolds || a.headers.size() != b.headers.size()) return false;
  for (size_t i = 0; i < a.headers.size(); ++i) {
    const auto& x = a.headers[i];
    const auto& y = b.headers[i];
    if (x.manifold != y.manifold || x.body0 != y.body0 || x.body1 != y.body1 || x.contacts != y.contacts ||
        x.index != y.index || !SameBytes<sizeof x.breaking>(&x.breaking, &y.breaking) ||
        !SameBytes<sizeof x.processing>(&x.processing, &y.processing))
      return false;
  }
  return a.points.size() == b.points.size();
}

// A test left the manifolds as it found them, apart from the contacts' ages: the growth of each is noted.
bool LeftAsFound(const RestingPairDispatcher::Manifolds& before, const RestingPairDispatcher::Manifolds& after,
                 std::vector<int>& growth) {
  if (!SameHeaders(before, after)) return false;
  const size_t points = after.points.size() / kPoint;
  growth.resize(points);
  for (size_t i = 0; i < points; ++i) {
    const unsigned char* x = before.points.data() + i * kPoint;
    const unsigned char* y = after.points.data() + i * kPoint;
    if (!SamePoint(x, y, false)) return false;
    int ageBefore, ageAfter;
    std::memcpy(&ageBefore, x + kAge, sizeof(int));
    std::memcpy(&ageAfter, y + kAge, sizeof(int));
    growth[i] = ageAfter - ageBefore;
    if (growth[i] < 0) return false;
  }
  return true;
}

// Bullet's hooks into its contacts: a skipped test would not call them.
bool ContactHooksSet() {
  return gContactAddedCallback || gContactProcessedCallback || gContactDestroyedCallback || gContactStartedCallback ||
         gContactEndedCallback || gCompoundChildShapePairCallback;
}

}  // namespace

RestingPairDispatcher::RestingPairDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
  setNearCallback(&RestingPairDispatcher::NearCallback);
}

void RestingPairDispatcher::freeCollisionAlgorithm(void* ptr) {
  // Its memory may hold the next pair's algorithm: that pair starts with no record.
  if (!records_.empty()) records_.erase(ptr);
  btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

// Bullet's default near callback, with the discrete test going through Test.
void RestingPairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info) {
  auto& self = static_cast<RestingPairDispatcher&>(dispatcher);
  if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE || ContactHooksSet()) {
    self.records_.clear();
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(o0, o1)) return;
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (pair.m_algorithm) self.Test(*pair.m_algorithm, w0, w1, info);
}

void RestingPairDispatcher::Test(btCollisionAlgorithm& algorithm, const btCollisionObjectWrapper& w0,
                                 const btCollisionObjectWrapper& w1, const btDispatcherInfo& info) {
  const ObjectInputs in0 = Describe(*w0.getCollisionObject());
  const ObjectInputs in1 = Describe(*w1.getCollisionObject());
  auto [it, fresh] = records_.try_emplace(&algorithm);
  Record& r = it->second;
  const bool still = !fresh && SameInputs(r.inputs[0], in0) && SameInputs(r.inputs[1], in1);
  if (still && r.resting && Unchanged(algorithm, r.after)) {
    // The test would leave everything as it is: only the ages grow, as the test would grow them.
    size_t k = 0;
    for (const Manifolds::Header& h : r.after.headers) {
      auto* m = const_cast<btPersistentManifold*>(h.manifold);
      for (int i = 0; i < h.contacts; ++i, ++k) {
        m->getContactPoint(i).m_lifeTime += r.ageGrowth[k];
        std::memcpy(r.after.points.data() + k * kPoint, &m->getContactPoint(i), kPoint);
      }
    }
    ++skipped_;
    return;
  }
  btManifoldResult result(&w0, &w1);
  if (!still) {
    algorithm.processCollision(&w0, &w1, info, &result);
    r.inputs[0] = in0;
    r.inputs[1] = in1;
    r.resting = false;
    return;
  }
  // At rest since its last test: this test shows whether the pair's contacts have settled.
  Take(algorithm, before_);
  algorithm.processCollision(&w0, &w1, info, &result);
  Take(algorithm, r.after);
  r.resting = LeftAsFound(before_, r.after, r.ageGrowth);
}

void RestingPairDispatcher::Take(btCollisionAlgorithm& algorithm, Manifolds& out) {
  scratch_.resize(0);
  algorithm.getAllContactManifolds(scratch_);
  out.headers.clear();
  out.points.clear();
  out.dispatcherManifolds = getNumManifolds();
  for (int i = 0; i < scratch_.size(); ++i) {
    const btPersistentManifold* m = scratch_[i];
    out.headers.push_back({m, m->getBody0(), m->getBody1(), m->getNumContacts(), m->m_index1a,
                           m->getContactBreakingThreshold(), m->getContactProcessingThreshold()});
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const size_t at = out.points.size();
      out.points.resize(at + kPoint);
      std::memcpy(out.points.data() + at, &m->getContactPoint(k), kPoint);
    }
  }
}

bool RestingPairDispatcher::Unchanged(btCollisionAlgorithm& algorithm, const Manifolds& then) {
  scratch_.resize(0);
  algorithm.getAllContactManifolds(scratch_);
  if (getNumManifolds() != then.dispatcherManifolds || scratch_.size() != static_cast<int>(then.headers.size())) return false;
  size_t at = 0;
  for (int i = 0; i < scratch_.size(); ++i) {
    const btPersistentManifold* m = scratch_[i];
    const Manifolds::Header& h = then.headers[i];
    const float breaking = m->getContactBreakingThreshold(), processing = m->getContactProcessingThreshold();
    if (m != h.manifold || m->getBody0() != h.body0 || m->getBody1() != h.body1 || m->getNumContacts() != h.contacts ||
        m->m_index1a != h.index || !SameBytes<sizeof breaking>(&breaking, &h.breaking) ||
        !SameBytes<sizeof processing>(&processing, &h.processing))
      return false;
    for (int k = 0; k < h.contacts; ++k, at += kPoint)
      if (at + kPoint > then.points.size() ||
          !SamePoint(reinterpret_cast<const unsigned char*>(&m->getContactPoint(k)), then.points.data() + at, true))
        return false;
  }
  return at == then.points.size();
}

}  // namespace rb
