// Bringing Bullet up to date with the scene: colliders finding where they belong, bodies rebuilt with
// their shapes, field changes and moved transforms before each step, and after it the objects moved by
// the simulation.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/poses.h"

namespace rb {

namespace {

// The enabled body nearest above a collider (on its object or an ancestor).
RigidBody* FindBody(const Collider& c) {
  for (GameObject* o = c.gameObject(); o; o = o->parent())
    for (RigidBody* b : o->GetComponents<RigidBody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

void AddOwnObject(PhysicsWorldState& s, Collider& c, int grp) {
  ColliderRuntime& rt = c.runtime();
  Pose pose = ColliderPose(c);
  if (!rt.object) {
    rt.object = std::make_unique<btCollisionObject>();
    rt.object->setUserPointer(&c);
    rt.object->setUserIndex(static_cast<int>(OwnerKind::Collider));
  } else {
    s.dynamics.removeCollisionObject(rt.object.get());
  }
  rt.object->setCollisionShape(rt.shape.get());
  rt.object->setWorldTransform(ToBt(pose));
  rt.object->setFriction(c.friction);
  rt.object->setRestitution(c.restitution);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (grp == group::MovingTrigger) {
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rt.object->setActivationState(DISABLE_DEACTIVATION);
  }
  rt.object->setCollisionFlags(flags);
  rt.group = grp;
  rt.lastPosition = pose.position;
  rt.lastRotation = pose.rotation;
  rt.seen.valid = false;
  s.dynamics.addCollisionObject(rt.object.get(), grp, group::MaskOf(grp));
}


// A body whose shape or kind changed is rebuilt at the end of the Sync (once, however often it is marked).
void MarkForRebuild(PhysicsWorldState& s, RigidBody* b) {
  if (!b || !b->runtime() || b->runtime()->dirty) return;
  b->runtime()->dirty = true;
  s.dirtyBodies.emplace_back(b);
}

// A collider finds where it belongs: a Bullet object of its own (scenery, a trigger, a trigger that
// moves with a body), or the compound shape of the body above it. The bodies it leaves and joins are
// rebuilt.
void PlaceCollider(PhysicsWorldState& s, NavMesh& navMesh, Collider& c) {
  ColliderRuntime& rt = c.runtime();
  RigidBody* body = FindBody(c);
  if (c.isTrigger || !body) {
    MarkForRebuild(s, rt.body.get());
    rt.body.reset();
    rt.follows = c.isTrigger ? body : nullptr;
    if (!rt.shape) rt.shape.reset(c.CreateShape(c.gameObject()->transform().lossyScale(), false, rt));
    if (!rt.shape) return;
    AddOwnObject(s, c, c.isTrigger ? (body ? group::MovingTrigger : group::Trigger) : group::Static);
    if (rt.group == group::Static) navMesh.MarkStale();
    return;
  }
  if (rt.object) {
    s.dynamics.removeCollisionObject(rt.object.get());
    rt.object.reset();
    rt.shape.reset();  // rebuilt for a moving body
  }
  if (RigidBody* old = rt.body.get(); old != body) MarkForRebuild(s, old);
  rt.body = body;
  rt.follows.reset();
  MarkForRebuild(s, body);
}

// A body's shape: every solid collider that belongs to it, placed relative to the body's frame. The
// body takes the surface (friction, bounciness) of the first.
struct BodyShape {
  std::unique_ptr<btCompoundShape> compound = std::make_unique<btCompoundShape>();
  std::vector<Collider*> members;  // in the compound's child order
  float friction = 0.6f;
  float restitution = 0.0f;
};

BodyShape BuildBodyShape(RigidBody& b, bool moving, const btTransform& inverseFrame) {
  BodyShape shape;
  for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>()) {
    if (!c->inWorld() || c->isTrigger || c->runtime().body != &b) continue;
    ColliderRuntime& crt = c->runtime();
    crt.shape.reset(c->CreateShape(c->gameObject()->transform().lossyScale(), moving, crt));
    if (!crt.shape) continue;
    if (shape.members.empty()) {
      shape.friction = c->friction;
      shape.restitution = c->restitution;
    }
    shape.compound->addChildShape(inverseFrame * ToBt(ColliderPose(*c)), crt.shape.get());
    shape.members.push_back(c);
  }
  return shape;
}

// A moving body keeps its velocities and sweeps a sphere when it is small and fast (missiles, debris),
// so it does not pass through walls; a kinematic one stands still for Bullet and never sleeps.
void SetMotion(btRigidBody& body, const RigidBodyRuntime& rt, bool moving, const glm::vec3& velocity,
               const glm::vec3& angularVelocity) {
  if (!moving) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    return;
  }
  body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  body.forceActivationState(ACTIVE_TAG);
  body.setLinearVelocity(ToBt(velocity));
  body.setAngularVelocity(ToBt(angularVelocity));
  btVector3 lo, hi;
  rt.compound->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 extent = hi - lo;
  float smallest = static_cast<float>(extent[extent.minAxis()]);
  if (smallest > 0) {
    body.setCcdMotionThreshold(smallest * 0.5f);
    body.setCcdSweptSphereRadius(smallest * 0.4f);
  }
}

// Puts a body into Bullet anew: its shape, mass and inertia, surface, damping and motion, in its group,
// and notes the field values applied (PreStep compares them each step).
void RebuildBody(PhysicsWorldState& s, RigidBody& b) {
  RigidBodyRuntime& rt = *b.runtime();
  rt.dirty = false;
  bool moving = !b.isKinematic;
  Pose frame = BodyFrame(b);
  BodyShape shape = BuildBodyShape(b, moving, ToBt(frame).inverse());

  glm::vec3 keepV = b.velocity(), keepW = b.angularVelocity();
  if (rt.body) s.dynamics.removeRigidBody(rt.body.get());
  float mass = std::max(b.mass, 1e-3f);
  btVector3 inertia(0, 0, 0);
  if (moving) {
    if (shape.compound->getNumChildShapes() > 0) shape.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
  }
  if (!rt.body) {
    btRigidBody::btRigidBodyConstructionInfo info(moving ? mass : 0.0f, nullptr, shape.compound.get(), inertia);
    rt.body = std::make_unique<btRigidBody>(info);
    rt.body->setUserPointer(&b);
    rt.body->setUserIndex(static_cast<int>(OwnerKind::Body));
  } else {
    rt.body->setCollisionShape(shape.compound.get());
    rt.body->setMassProps(moving ? mass : 0.0f, inertia);
  }
  rt.compound = std::move(shape.compound);  // the old one goes only after the body has let go of it
  rt.colliders = std::move(shape.members);
  btRigidBody& body = *rt.body;
  body.setFriction(shape.friction);
  body.setRestitution(shape.restitution);
  body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
  body.setAngularFactor(b.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
  body.setWorldTransform(ToBt(frame));
  body.setInterpolationWorldTransform(ToBt(frame));
  SetMotion(body, rt, moving, keepV, keepW);
  rt.group = moving ? group::Dynamic : group::Kinematic;
  s.dynamics.addRigidBody(&body, rt.group, group::MaskOf(rt.group));
  if (moving) body.setGravity(b.useGravity ? s.dynamics.getGravity() : btVector3(0, 0, 0));
  else body.setGravity(btVector3(0, 0, 0));
  rt.appliedKinematic = b.isKinematic;
  rt.appliedGravity = b.useGravity;
  rt.appliedFreeze = b.freezeRotation;
  rt.appliedMass = b.mass;
  rt.appliedDrag = b.drag;
  rt.appliedAngularDrag = b.angularDrag;
  rt.lastPosition = b.transform().position();
  rt.lastRotation = b.transform().rotation();
  rt.seen.valid = false;
}

// Field changes of a body in the world reach Bullet, and a transform moved by code moves the body.
// Returns false when the body changed kind (kinematic or not): it must be rebuilt instead.
bool ApplyBodyChanges(PhysicsWorldState& s, RigidBody& b, RigidBodyRuntime& rt) {
  btRigidBody& body = *rt.body;
  if (rt.appliedKinematic != b.isKinematic) return false;  // changes the body's group and mass
  if (rt.appliedGravity != b.useGravity) {
    rt.appliedGravity = b.useGravity;
    body.setGravity(b.useGravity && !b.isKinematic ? s.dynamics.getGravity() : btVector3(0, 0, 0));
    body.activate();
  }
  if (rt.appliedFreeze != b.freezeRotation) {
    rt.appliedFreeze = b.freezeRotation;
    body.setAngularFactor(b.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    if (b.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
  }
  if (rt.appliedMass != b.mass && !b.isKinematic) {
    rt.appliedMass = b.mass;
    float mass = std::max(b.mass, 1e-3f);
    btVector3 inertia(1, 1, 1);
    if (rt.compound->getNumChildShapes() > 0) rt.compound->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
  }
  if (rt.appliedDrag != b.drag || rt.appliedAngularDrag != b.angularDrag) {
    rt.appliedDrag = b.drag;
    rt.appliedAngularDrag = b.angularDrag;
    body.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
  }
  const Transform& t = b.transform();
  // Not moved since the pose was last found to be Bullet's: nothing to read.
  if (!StillSeen(rt.seen, t, glm::vec3(0.0f))) {
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (p != rt.lastPosition || q != rt.lastRotation) {
      Pose frame = BodyFrame(b);
      body.setWorldTransform(ToBt(frame));
      if (!b.isKinematic) {
        body.setInterpolationWorldTransform(ToBt(frame));
        body.activate(true);
      }
      s.dynamics.updateSingleAabb(&body);
      rt.lastPosition = p;
      rt.lastRotation = q;
    }
    NoteSeen(rt.seen, t, glm::vec3(0.0f));
  }
  rt.velocityBefore = ToGlm(body.getLinearVelocity());
  return true;
}

// Colliders with Bullet objects of their own follow their objects when code moved them.
void MoveOwnObjects(PhysicsWorldState& s) {
  for (const PhysicsWorldState::ColliderEntry& entry : s.colliders) {
    ColliderRuntime& rt = *entry.runtime;
    if (!rt.object) continue;
    const Collider* c = entry.collider;
    const Transform& t = *entry.transform;
    if (StillSeen(rt.seen, t, c->center)) continue;  // not moved since its pose was last found to be Bullet's
    Pose pose = ColliderPose(*c);
    NoteSeen(rt.seen, t, c->center);
    if (pose.position == rt.lastPosition && pose.rotation == rt.lastRotation) continue;
    rt.object->setWorldTransform(ToBt(pose));
    s.dynamics.updateSingleAabb(rt.object.get());
    rt.lastPosition = pose.position;
    rt.lastRotation = pose.rotation;
  }
}

}  // namespace

void PhysicsSystem::Sync() {
  PhysicsWorldState& s = *state_;
  // Colliders first (placing one can mark others, and bodies), then the bodies they marked.
  while (!s.dirtyColliders.empty()) {
    auto list = std::move(s.dirtyColliders);
    s.dirtyColliders.clear();
    for (auto& ref : list)
      if (Collider* c = ref.get(); c && c->inWorld()) PlaceCollider(s, *navMesh_, *c);
  }
  auto bodies = std::move(s.dirtyBodies);
  s.dirtyBodies.clear();
  for (auto& ref : bodies)
    if (RigidBody* b = ref.get(); b && b->runtime() && b->runtime()->dirty) RebuildBody(s, *b);
}

// Field changes and transforms moved by code reach Bullet before the step.
void PhysicsSystem::PreStep() {
  Sync();
  PhysicsWorldState& s = *state_;
  for (const PhysicsWorldState::BodyEntry& entry : s.bodies) {
    RigidBodyRuntime& rt = *entry.runtime;
    if (!rt.body) continue;
    if (!ApplyBodyChanges(s, *entry.body, rt)) {
      rt.dirty = true;
      s.dirtyBodies.emplace_back(entry.body);
    }
  }
  Sync();  // bodies that changed kind above
  MoveOwnObjects(s);
}

// After a step: bodies moved by the simulation move their objects.
void PhysicsSystem::MoveObjectsWithBodies() {
  for (const PhysicsWorldState::BodyEntry& entry : state_->bodies) {
    RigidBody* b = entry.body;
    RigidBodyRuntime& rt = *entry.runtime;
    if (!rt.body || b->isKinematic || !rt.body->isActive()) continue;
    const btTransform& w = rt.body->getWorldTransform();
    glm::quat q = ToGlm(w.getRotation());
    Transform& t = b->transform();
    glm::vec3 p = ToGlm(w.getOrigin()) - q * (b->centerOfMass * t.lossyScale());
    t.SetPositionAndRotation(p, q);
    rt.lastPosition = t.position();
    rt.lastRotation = t.rotation();
    rt.seen.valid = false;
  }
}

}  // namespace rb
