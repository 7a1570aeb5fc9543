#pragma once
// Bullet's discrete world, with two pieces of its per-object work of each step done once while their inputs
// stay the same: a level holds hundreds of objects that never move (scenery, kinematic props), and Bullet
// works out every one's bounds and every kinematic body's velocity from its motion again at each step.
//
// Exactness: the bounds of a static object are a function of its pose, its shape and Bullet's contact
// threshold, so while those are the same the bounds remembered are the bounds Bullet would work out (they
// still reach the broadphase at every step, as Bullet hands them over; when its tree already holds them,
// the broadphase's own bookkeeping of the call is done here, the same, without its tree walk). A kinematic
// body's velocities are a function of its pose before and after the step; once a step found them with the
// body standing still, each further step that finds it standing at the same place, with those same
// velocities, would write them again unchanged.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rb {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void updateAabbs() override;

  // Both ways out of the world, after which the list of its bodies' places is made again.
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  // A static object's bounds, and what they were worked out from: its pose, its shape (the game never
  // changes a shape's size once it is in the world, except a body's compound, whose revision counts its
  // changes) and Bullet's contact threshold.
  struct Bounds {
    const btCollisionObject* object = nullptr;
    float transform[16];
    const btCollisionShape* shape = nullptr;
    int shapeRevision = 0;
    float threshold = 0;
    bool compound = false;  // the shape is a compound (of the same shape, it stays one)
    btVector3 lo, hi;
  };
  struct StillKinematic {
    const btRigidBody* body = nullptr;
    btScalar step = 0;
    btTransform pose;
    btVector3 linear, angular;
  };

  std::vector<Bounds> bounds_;             // by the object's place in the world's list
  std::vector<StillKinematic> kinematic_;  // the same
  // The places of the world's rigid bodies in its list, in its order (most of a level's objects are
  // scenery, which the kinematic bodies' step need not look at): objects added since are looked at next
  // step, and after a removal, which moves the last object, the list is made again.
  std::vector<int> bodyPlaces_;
  int listed_ = 0;  // how many of the world's objects the list has looked at
  bool objectsReordered_ = false;
};

}  // namespace rb
