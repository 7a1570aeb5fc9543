// The game's Bullet world skips work that repeats itself (the collision tests of pairs at rest, the bounds
// of objects that stay put, the velocities of kinematic bodies standing still). That must leave Bullet's
// simulation exactly as it is: the same scene is stepped twice, once with the game's dispatcher and world
// and once with Bullet's own, and after every step the two must hold the same contacts (every field, ages
// included), poses and velocities, bit for bit, while props settle on a terrain and on a block, sleep, are
// changed by code while asleep, are knocked and replaced, and kinematic bodies stand, slide and jump (one of
// them put in late, and moved to the place of scenery taken away in the world's list of objects); and
// the broadphase must hold its proxies in the same lists, in the same order, with the same pairs.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/dynamics_world.h"
#include "platform/physics/resting_pairs.h"

namespace rb {
namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameVector(const btVector3& a, const btVector3& b) {
  return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}

// One Bullet world of the scene: the game's dispatcher and world, or Bullet's own.
struct Scene {
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<float> heights;
  std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
  btBoxShape blockShape{btVector3(2, 0.5f, 2)};
  btBoxShape partShape{btVector3(0.4f, 0.3f, 0.6f)};
  btSphereShape ballShape{0.5f};
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  std::vector<btRigidBody*> kinematic;

  explicit Scene(bool game) {
    if (game) {
      dispatcher = std::make_unique<RestingPairDispatcher>(&config);
      world = std::make_unique<DynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    } else {
      dispatcher = std::make_unique<btCollisionDispatcher>(&config);
      world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
    }
    world->setGravity(btVector3(0, -9.81f, 0));
    const int n = 33;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) heights.push_back(0.6f * std::sin(c * 0.4f) * std::cos(r * 0.3f));
    terrainShape = std::make_unique<btHeightfieldTerrainShape>(n, n, heights.data(), -2.0f, 2.0f, 1, false);
    AddStatic(terrainShape.get(), btVector3(0, 0, 0));
    AddStatic(&blockShape, btVector3(6, 1.2f, 6));
    // Props of two parts (a compound each) on the slopes, a plain box on the block.
    for (int i = 0; i < 5; ++i) AddProp(btVector3(-8.0f + 3.5f * i, 2.0f, -4.0f + 1.7f * i), true);
    AddProp(btVector3(6, 2.6f, 6), false);
    // Kinematic blocks: one that stands, one that slides now and then, one that jumps once.
    for (int i = 0; i < 3; ++i) AddKinematic(btVector3(-12.0f + 2.5f * i, 1.0f, 8), 0.4f * i);
  }

  void AddKinematic(const btVector3& at, float turn) {
    auto b = std::make_unique<btRigidBody>(0.0f, nullptr, &partShape);
    b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setActivationState(DISABLE_DEACTIVATION);
    b->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), turn), at));
    world->addRigidBody(b.get());
    kinematic.push_back(b.get());
    bodies.push_back(std::move(b));
  }

  ~Scene() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
    for (auto& o : statics) world->removeCollisionObject(o.get());
  }

  void AddStatic(btCollisionShape* shape, const btVector3& at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setFriction(0.8f);
    world->addCollisionObject(o.get());
    statics.push_back(std::move(o));
  }

  btRigidBody* AddProp(const btVector3& at, bool twoParts) {
    btCollisionShape* shape = &partShape;
    if (twoParts) {
      auto compound = std::make_unique<btCompoundShape>();
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.45f, 0, 0)), &partShape);
      compound->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.45f, 0.1f, 0)), &partShape);
      shape = compound.get();
      compounds.push_back(std::move(compound));
    }
    return AddBody(shape, at, 20.0f);
  }

  btRigidBody* AddBody(btCollisionShape* shape, const btVector3& at, float mass) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
    b->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.2f), at));
    b->setFriction(0.7f);
    world->addRigidBody(b.get());
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }

  void RemoveBody(size_t i) {
    world->removeRigidBody(bodies[i].get());
    bodies.erase(bodies.begin() + static_cast<long>(i));
  }

  static void Move(btRigidBody* b, const btVector3& by, float turn) {
    btTransform t = b->getWorldTransform();
    t.getOrigin() += by;
    t.setRotation(t.getRotation() * btQuaternion(btVector3(0, 1, 0), turn));
    b->setWorldTransform(t);
  }

  // What happens to the props at each step, alike in both worlds.
  void Step(int step) {
    if (step == 400) bodies[1]->setFriction(0.2f);  // changed while asleep, not woken
    if (step == 450) {  // moved by code while asleep
      btTransform t = bodies[2]->getWorldTransform();
      t.getOrigin() += btVector3(0, 0.01f, 0);
      bodies[2]->setWorldTransform(t);
    }
    if (step == 500) {  // a ball rolled at the first prop
      btRigidBody* ball = AddBody(&ballShape, bodies[0]->getWorldTransform().getOrigin() + btVector3(-3, 0.2f, 0), 20.0f);
      ball->setGravity(btVector3(0, 0, 0));
      ball->setLinearVelocity(btVector3(10, 0, 0));
    }
    if ((step / 100) % 2 == 1) Move(kinematic[1], btVector3(0.01f, 0, 0), 0.003f);
    if (step == 300) Move(kinematic[2], btVector3(0, 0.5f, 0), 0.0f);
    // A kinematic block put in, last in the world's list of objects, that slides from then on; the scenery
    // block taken away next hands it its place in that list.
    if (step == 600) AddKinematic(btVector3(-4, 1.0f, 10), 0.2f);
    if (step > 600) Move(kinematic[3], btVector3(0.02f, 0, 0.01f), 0.002f);
    if (step == 620) {
      world->removeCollisionObject(statics[1].get());
      statics.erase(statics.begin() + 1);
    }
    if (step == 650) {  // a prop taken away and another put in
      RemoveBody(3);
      AddProp(btVector3(1, 2.5f, 1), true);
    }
    world->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
  }
};

// Where the two worlds first differ, or "".
std::string Difference(Scene& a, Scene& b) {
  if (a.bodies.size() != b.bodies.size()) return "body count";
  for (size_t i = 0; i < a.bodies.size(); ++i) {
    const btTransform& x = a.bodies[i]->getWorldTransform();
    const btTransform& y = b.bodies[i]->getWorldTransform();
    for (int r = 0; r < 3; ++r)
      if (!SameVector(x.getBasis()[r], y.getBasis()[r])) return "rotation of body " + std::to_string(i);
    if (!SameVector(x.getOrigin(), y.getOrigin())) return "position of body " + std::to_string(i);
    if (a.bodies[i]->getActivationState() != b.bodies[i]->getActivationState()) return "sleep of body " + std::to_string(i);
    if (!SameVector(a.bodies[i]->getLinearVelocity(), b.bodies[i]->getLinearVelocity()) ||
        !SameVector(a.bodies[i]->getAngularVelocity(), b.bodies[i]->getAngularVelocity()) ||
        !SameVector(a.bodies[i]->getInterpolationLinearVelocity(), b.bodies[i]->getInterpolationLinearVelocity()) ||
        !SameVector(a.bodies[i]->getInterpolationAngularVelocity(), b.bodies[i]->getInterpolationAngularVelocity()))
      return "velocity of body " + std::to_string(i);
  }
  // The bounds the broadphase holds, of every object.
  const btCollisionObjectArray& x = a.world->getCollisionObjectArray();
  const btCollisionObjectArray& y = b.world->getCollisionObjectArray();
  if (x.size() != y.size()) return "object count";
  for (int i = 0; i < x.size(); ++i) {
    const btBroadphaseProxy* p = x[i]->getBroadphaseHandle();
    const btBroadphaseProxy* q = y[i]->getBroadphaseHandle();
    if (!SameVector(p->m_aabbMin, q->m_aabbMin) || !SameVector(p->m_aabbMax, q->m_aabbMax))
      return "bounds of object " + std::to_string(i);
  }
  // Where every proxy stands in the broadphase: the list of proxies touched in a round it is in and its
  // neighbours there (that order decides when and in which order proxies settle into the tree of still
  // ones), the counts of its trees, and the pairs it has found, in their order.
  auto indexOf = [](const btCollisionObjectArray& objects, const btDbvtProxy* p) {
    return p ? objects.findLinearSearch(static_cast<btCollisionObject*>(p->m_clientObject)) : -1;
  };
  if (a.broadphase.m_stageCurrent != b.broadphase.m_stageCurrent) return "broadphase round";
  if (a.broadphase.m_updates_call != b.broadphase.m_updates_call || a.broadphase.m_updates_done != b.broadphase.m_updates_done)
    return "broadphase update counts";
  for (int t = 0; t < 2; ++t)
    if (a.broadphase.m_sets[t].m_leaves != b.broadphase.m_sets[t].m_leaves) return "broadphase tree " + std::to_string(t);
  for (int l = 0; l <= btDbvtBroadphase::STAGECOUNT; ++l)
    if (indexOf(x, a.broadphase.m_stageRoots[l]) != indexOf(y, b.broadphase.m_stageRoots[l]))
      return "broadphase list " + std::to_string(l);
  for (int i = 0; i < x.size(); ++i) {
    const auto* p = static_cast<const btDbvtProxy*>(x[i]->getBroadphaseHandle());
    const auto* q = static_cast<const btDbvtProxy*>(y[i]->getBroadphaseHandle());
    if (p->stage != q->stage || indexOf(x, p->links[0]) != indexOf(y, q->links[0]) ||
        indexOf(x, p->links[1]) != indexOf(y, q->links[1]))
      return "broadphase list place of object " + std::to_string(i);
  }
  const btBroadphasePairArray& pairsA = a.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  const btBroadphasePairArray& pairsB = b.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  if (pairsA.size() != pairsB.size()) return "broadphase pair count";
  for (int i = 0; i < pairsA.size(); ++i)
    if (indexOf(x, static_cast<const btDbvtProxy*>(pairsA[i].m_pProxy0)) != indexOf(y, static_cast<const btDbvtProxy*>(pairsB[i].m_pProxy0)) ||
        indexOf(x, static_cast<const btDbvtProxy*>(pairsA[i].m_pProxy1)) != indexOf(y, static_cast<const btDbvtProxy*>(pairsB[i].m_pProxy1)))
      return "broadphase pair " + std::to_string(i);
  const int manifolds = a.dispatcher->getNumManifolds();
  if (manifolds != b.dispatcher->getNumManifolds()) return "manifold count";
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* p = a.dispatcher->getManifoldByIndexInternal(m);
    const btPersistentManifold* q = b.dispatcher->getManifoldByIndexInternal(m);
    const std::string at = "manifold " + std::to_string(m);
    if (p->getNumContacts() != q->getNumContacts()) return at + " contact count";
    for (int k = 0; k < p->getNumContacts(); ++k) {
      const btManifoldPoint& x = p->getContactPoint(k);
      const btManifoldPoint& y = q->getContactPoint(k);
      const bool same =
          SameVector(x.m_localPointA, y.m_localPointA) && SameVector(x.m_localPointB, y.m_localPointB) &&
          SameVector(x.m_positionWorldOnA, y.m_positionWorldOnA) && SameVector(x.m_positionWorldOnB, y.m_positionWorldOnB) &&
          SameVector(x.m_normalWorldOnB, y.m_normalWorldOnB) && SameBits(x.m_distance1, y.m_distance1) &&
          SameBits(x.m_combinedFriction, y.m_combinedFriction) && SameBits(x.m_combinedRestitution, y.m_combinedRestitution) &&
          x.m_partId0 == y.m_partId0 && x.m_partId1 == y.m_partId1 && x.m_index0 == y.m_index0 && x.m_index1 == y.m_index1 &&
          x.m_contactPointFlags == y.m_contactPointFlags && SameBits(x.m_appliedImpulse, y.m_appliedImpulse) &&
          SameBits(x.m_appliedImpulseLateral1, y.m_appliedImpulseLateral1) &&
          SameBits(x.m_appliedImpulseLateral2, y.m_appliedImpulseLateral2) && SameBits(x.m_prevRHS, y.m_prevRHS) &&
          SameVector(x.m_lateralFrictionDir1, y.m_lateralFrictionDir1) &&
          SameVector(x.m_lateralFrictionDir2, y.m_lateralFrictionDir2);
      if (!same) return at + " contact " + std::to_string(k);
      if (x.getLifeTime() != y.getLifeTime()) return at + " age of contact " + std::to_string(k);
    }
  }
  return "";
}

TEST(ExactStep, SkippingRepeatedWorkLeavesEveryContactPoseAndVelocityAsBulletMakesThem) {
  Scene game(true), bullet(false);
  btVector3 rested(0, 0, 0);
  for (int step = 0; step < 900; ++step) {
    if (step == 400) {  // the props have settled and sleep, on the terrain and on the block
      for (auto& b : game.bodies)
        if (!b->isKinematicObject()) { ASSERT_EQ(b->getActivationState(), ISLAND_SLEEPING); }
      rested = game.bodies[0]->getWorldTransform().getOrigin();
    }
    game.Step(step);
    bullet.Step(step);
    const std::string difference = Difference(game, bullet);
    ASSERT_EQ(difference, "") << "after step " << step;
  }
  // Their tests were skipped while they slept (else this compared nothing of interest), and the ball woke
  // and moved the first.
  EXPECT_GT(static_cast<RestingPairDispatcher&>(*game.dispatcher).skipped(), 0);
  EXPECT_GT((game.bodies[0]->getWorldTransform().getOrigin() - rested).length(), 0.05f);
}

}  // namespace
}  // namespace rb
