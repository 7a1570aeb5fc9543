#pragma once
// Bullet's collision dispatcher, but a pair of objects that rest where they rested at its last collision
// test is not tested again when that test would change nothing: a prop asleep on the terrain is a pair
// every step (scenery never sleeps, so Bullet does not skip it), and its test (the prop's every part
// against the terrain's triangles) found the very contacts it had already.
//
// Exactness: a pair's test reads its two objects (where they are, their shapes, their surfaces) and its
// contact manifolds, and writes only those manifolds. When the two objects are as they were at the last
// test, the manifolds are as that test left them, and that test left them as it found them (apart from the
// age of each contact, which grows by a fixed count per test), the test would write the same manifolds
// again: so it is skipped and only the ages grow. Anything else, and the test runs as Bullet runs it.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rb {

class RestingPairDispatcher : public btCollisionDispatcher {
 public:
  explicit RestingPairDispatcher(btCollisionConfiguration* configuration);

  void freeCollisionAlgorithm(void* ptr) override;

  // Pair tests skipped since the start (for tests of this dispatcher).
  std::int64_t skipped() const { return skipped_; }

  // What a pair's test reads of one of its objects, as bytes to compare (no padding).
  struct ObjectInputs {
    float transform[16];
    const void* shape;
    int shapeRevision;
    float friction, rollingFriction, spinningFriction, restitution, contactDamping, contactStiffness;
    int flags;
  };
  // A pair's manifolds: each one's header and its contacts' bytes.
  struct Manifolds {
    struct Header {
      const btPersistentManifold* manifold;
      const void* body0;
      const void* body1;
      int contacts;
      int index;
      float breaking, processing;
    };
    std::vector<Header> headers;
    std::vector<unsigned char> points;  // the contacts of every manifold, in order, sizeof(btManifoldPoint) each
    int dispatcherManifolds = 0;
  };

 private:
  struct Record {
    ObjectInputs inputs[2];
    bool resting = false;          // its last test left its manifolds as it found them
    Manifolds after;               // as its last test left them
    std::vector<int> ageGrowth;    // per contact, what one test adds to its age
  };

  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void Test(btCollisionAlgorithm& algorithm, const btCollisionObjectWrapper& w0, const btCollisionObjectWrapper& w1,
            const btDispatcherInfo& info);
  void Take(btCollisionAlgorithm& algorithm, Manifolds& out);
  bool Unchanged(btCollisionAlgorithm& algorithm, const Manifolds& then);

  std::unordered_map<const void*, Record> records_;  // by the pair's collision algorithm
  btManifoldArray scratch_;
  Manifolds before_;
  std::int64_t skipped_ = 0;
};

}  // namespace rb
