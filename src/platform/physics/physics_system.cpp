#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"  // RB_CONCAT, used by REGISTER_SYSTEM
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

int group::MaskOf(int g) {
  switch (g) {
    case Static: return Dynamic | MovingTrigger | Query;
    case Dynamic: return Static | Dynamic | Kinematic | Trigger | MovingTrigger | Query;
    case Kinematic: return Dynamic | Trigger | MovingTrigger | Query;
    case Trigger: return Dynamic | Kinematic | MovingTrigger | Query;
    case MovingTrigger: return Static | Dynamic | Kinematic | Trigger | MovingTrigger | Query;
    default: return 0;
  }
}

namespace {

// Contacts farther apart than this do not count as touching.
constexpr btScalar kTouching = 0.01f;

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

// Where a collider's own shape sits: the object's pose, shifted by the scaled centre.
Pose ColliderPose(const Collider& c) {
  const Transform& t = c.gameObject()->transform();
  glm::quat q = t.rotation();
  return {t.position() + q * (c.center * t.lossyScale()), q};
}

// A body's Bullet frame sits at its centre of mass.
Pose BodyFrame(const RigidBody& b) {
  const Transform& t = b.gameObject()->transform();
  glm::quat q = t.rotation();
  return {t.position() + q * (b.centerOfMass * t.lossyScale()), q};
}

btTransform ToBt(const Pose& p) { return btTransform(rb::ToBt(p.rotation), rb::ToBt(p.position)); }

// The enabled body nearest above a collider (on its object or an ancestor).
RigidBody* FindBody(const Collider& c) {
  for (GameObject* o = c.gameObject(); o; o = o->parent())
    for (RigidBody* b : o->GetComponents<RigidBody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

template <class T>
void SwapRemove(std::vector<Ref<T>>& list, int slot, auto&& slotOf) {
  if (slot < 0 || slot >= static_cast<int>(list.size())) return;
  list[slot] = list.back();
  list.pop_back();
  if (slot < static_cast<int>(list.size()))
    if (T* moved = list[slot].get()) slotOf(*moved) = slot;
}

bool LayerIn(const GameObject* o, uint32_t mask) {
  int layer = o ? o->layer : 0;
  return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0;
}

}  // namespace

// ---------------------------------------------------------------- access for the platform's packages

btRigidBody* BulletBody(RigidBody& body) {
  RigidBodyRuntime* rt = body.runtime();
  return rt ? rt->body.get() : nullptr;
}

btDiscreteDynamicsWorld& BulletWorld(PhysicsSystem& physics) { return physics.state().dynamics; }

void AddPreStepAction(PhysicsSystem& physics, btActionInterface* action) {
  physics.state().preStepActions.push_back(action);
}

void RemovePreStepAction(PhysicsSystem& physics, btActionInterface* action) {
  std::erase(physics.state().preStepActions, action);
}

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  switch (static_cast<OwnerKind>(object->getUserIndex())) {
    case OwnerKind::Collider: return static_cast<Collider*>(object->getUserPointer());
    case OwnerKind::Body: {
      auto* body = static_cast<RigidBody*>(object->getUserPointer());
      RigidBodyRuntime* rt = body->runtime();
      if (!rt || rt->colliders.empty()) return nullptr;
      if (childIndex < 0 || childIndex >= static_cast<int>(rt->colliders.size())) return rt->colliders.front();
      return rt->colliders[childIndex];
    }
    default: return nullptr;
  }
}

Transform& RaycastHit::transform() const { return gameObject->transform(); }

// ---------------------------------------------------------------- the system

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), state_(std::make_unique<PhysicsWorldState>()), navMesh_(std::make_unique<NavMesh>(*this)) {
  state_->dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Bodies sleep a little sooner than Bullet's default, so a level full of parked debris costs little.
  state_->dynamics.getSolverInfo().m_numIterations = 10;
}

PhysicsSystem::~PhysicsSystem() {
  // Whatever is still in the Bullet world belongs to objects that outlive the system; take it out so
  // Bullet does not touch freed memory, and forget the runtime handles.
  auto& dyn = state_->dynamics;
  for (int i = dyn.getNumCollisionObjects() - 1; i >= 0; --i) dyn.removeCollisionObject(dyn.getCollisionObjectArray()[i]);
}

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* p = world.GetSystem<PhysicsSystem>()) return *p;
  return *static_cast<PhysicsSystem*>(world.AddSystem(std::make_unique<PhysicsSystem>(world), 100));
}

glm::vec3 PhysicsSystem::gravity() const { return ToGlm(state_->dynamics.getGravity()); }
void PhysicsSystem::SetGravity(const glm::vec3& g) {
  state_->dynamics.setGravity(rb::ToBt(g));
  for (auto& ref : state_->bodies)
    if (RigidBody* b = ref.get())
      if (b->runtime() && b->runtime()->body && b->useGravity && !b->isKinematic) {
        b->runtime()->body->setGravity(rb::ToBt(g));
        b->runtime()->body->activate();
      }
}

void PhysicsSystem::Shutdown() {}

void PhysicsSystem::SceneChanged(Scene&) {
  navMesh_->MarkStale();
  // A scene without static scenery (a menu) gets no mesh.
  bool any = false;
  Sync();
  for (auto& ref : state_->colliders)
    if (Collider* c = ref.get(); c && c->inWorld() && c->runtime().group == group::Static) any = true;
  if (any) navMesh_->Build();
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsSystem::ColliderEnabled(Collider& c) {
  if (c.inWorld()) return;
  *c.runtime_ = std::make_unique<ColliderRuntime>();
  ColliderRuntime& rt = c.runtime();
  rt.slot = static_cast<int>(state_->colliders.size());
  state_->colliders.emplace_back(&c);
  state_->dirtyColliders.emplace_back(&c);
}

void PhysicsSystem::ColliderDisabled(Collider& c) {
  if (!c.inWorld()) return;
  ColliderRuntime& rt = c.runtime();
  if (rt.object) state_->dynamics.removeCollisionObject(rt.object.get());
  if (rt.object && rt.group == group::Static) navMesh_->MarkStale();
  if (RigidBody* b = rt.body.get())
    if (RigidBodyRuntime* brt = b->runtime()) {
      // Take the shape out of the body now: it is freed below.
      auto it = std::find(brt->colliders.begin(), brt->colliders.end(), &c);
      if (it != brt->colliders.end() && brt->compound) {
        // Bullet moves the last child into the hole; the list follows suit.
        brt->compound->removeChildShapeByIndex(static_cast<int>(it - brt->colliders.begin()));
        *it = brt->colliders.back();
        brt->colliders.pop_back();
      }
      if (!brt->dirty) {
        brt->dirty = true;
        state_->dirtyBodies.emplace_back(b);
      }
    }
  // The pairs it was in end now, in the order contacts are reported in; the other side hears of it at the next
  // delivery if this collider still exists then.
  auto& pairs = state_->pairs;
  for (const PairKey& key : state_->pairOrder) {
    if (key.a != &c && key.b != &c) continue;
    if (auto it = pairs.find(key); it != pairs.end()) {
      state_->pendingExits.push_back({it->second.a, it->second.b, it->second.trigger, it->second});
      pairs.erase(it);
    }
  }
  SwapRemove(state_->colliders, rt.slot, [](Collider& x) -> int& { return x.runtime().slot; });
  c.runtime_->reset();
}

void PhysicsSystem::BodyEnabled(RigidBody& b) {
  if (b.runtime()) return;
  *b.runtime_ = std::make_unique<RigidBodyRuntime>();
  RigidBodyRuntime& rt = *b.runtime();
  rt.slot = static_cast<int>(state_->bodies.size());
  state_->bodies.emplace_back(&b);
  state_->dirtyBodies.emplace_back(&b);
  // Colliders below it that were scenery become part of it.
  for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>())
    if (c->inWorld()) state_->dirtyColliders.emplace_back(c);
}

void PhysicsSystem::BodyDisabled(RigidBody& b) {
  RigidBodyRuntime* rt = b.runtime();
  if (!rt) return;
  if (rt->body) {
    b.velocity_ = ToGlm(rt->body->getLinearVelocity());
    b.angularVelocity_ = ToGlm(rt->body->getAngularVelocity());
    state_->dynamics.removeRigidBody(rt->body.get());
  }
  // Its colliders that stay enabled become scenery (or bodies of a body higher up).
  for (Collider* c : rt->colliders)
    if (c->inWorld()) {
      c->runtime().body.reset();
      state_->dirtyColliders.emplace_back(c);
    }
  for (auto& ref : state_->colliders)
    if (Collider* c = ref.get())
      if (c->inWorld() && c->runtime().follows == &b) state_->dirtyColliders.emplace_back(c);
  SwapRemove(state_->bodies, rt->slot, [](RigidBody& x) -> int& { return x.runtime()->slot; });
  b.runtime_->reset();
}

// ---------------------------------------------------------------- bringing Bullet up to date

namespace {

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
  s.dynamics.addCollisionObject(rt.object.get(), grp, group::MaskOf(grp));
}

}  // namespace

void PhysicsSystem::Sync() {
  PhysicsWorldState& s = *state_;
  // Colliders first: each finds where it belongs (its own object, or a body's shape).
  while (!s.dirtyColliders.empty()) {
    auto list = std::move(s.dirtyColliders);
    s.dirtyColliders.clear();
    for (auto& ref : list) {
      Collider* c = ref.get();
      if (!c || !c->inWorld()) continue;
      ColliderRuntime& rt = c->runtime();
      RigidBody* body = FindBody(*c);
      glm::vec3 scale = c->gameObject()->transform().lossyScale();
      if (c->isTrigger || !body) {
        if (RigidBody* old = rt.body.get(); old && old->runtime() && !old->runtime()->dirty) {
          old->runtime()->dirty = true;
          s.dirtyBodies.emplace_back(old);
        }
        rt.body.reset();
        rt.follows = c->isTrigger ? body : nullptr;
        if (!rt.shape) rt.shape.reset(c->CreateShape(scale, false, rt));
        if (!rt.shape) continue;
        AddOwnObject(s, *c, c->isTrigger ? (body ? group::MovingTrigger : group::Trigger) : group::Static);
        if (rt.group == group::Static) navMesh_->MarkStale();
      } else {
        if (rt.object) {
          s.dynamics.removeCollisionObject(rt.object.get());
          rt.object.reset();
          rt.shape.reset();  // rebuilt for a moving body
        }
        RigidBody* old = rt.body.get();
        if (old && old != body && old->runtime() && !old->runtime()->dirty) {
          old->runtime()->dirty = true;
          s.dirtyBodies.emplace_back(old);
        }
        rt.body = body;
        rt.follows.reset();
        if (!body->runtime()->dirty) {
          body->runtime()->dirty = true;
          s.dirtyBodies.emplace_back(body);
        }
      }
    }
  }
  auto bodies = std::move(s.dirtyBodies);
  s.dirtyBodies.clear();
  for (auto& ref : bodies) {
    RigidBody* b = ref.get();
    if (!b || !b->runtime() || !b->runtime()->dirty) continue;
    RigidBodyRuntime& rt = *b->runtime();
    rt.dirty = false;
    bool moving = !b->isKinematic;
    Pose frame = BodyFrame(*b);
    btTransform inverseFrame = ToBt(frame).inverse();

    // The body's shape: every solid collider that belongs to it.
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<Collider*> members;
    float friction = 0.6f, restitution = 0.0f;
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>()) {
      if (!c->inWorld() || c->isTrigger || c->runtime().body != b) continue;
      ColliderRuntime& crt = c->runtime();
      glm::vec3 scale = c->gameObject()->transform().lossyScale();
      crt.shape.reset(c->CreateShape(scale, moving, crt));
      if (!crt.shape) continue;
      if (members.empty()) {
        friction = c->friction;
        restitution = c->restitution;
      }
      compound->addChildShape(inverseFrame * ToBt(ColliderPose(*c)), crt.shape.get());
      members.push_back(c);
    }

    glm::vec3 keepV = b->velocity(), keepW = b->angularVelocity();
    if (rt.body) s.dynamics.removeRigidBody(rt.body.get());
    float mass = std::max(b->mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (moving) {
      if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
      else inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    }
    if (!rt.body) {
      btRigidBody::btRigidBodyConstructionInfo info(moving ? mass : 0.0f, nullptr, compound.get(), inertia);
      rt.body = std::make_unique<btRigidBody>(info);
      rt.body->setUserPointer(b);
      rt.body->setUserIndex(static_cast<int>(OwnerKind::Body));
    } else {
      rt.body->setCollisionShape(compound.get());
      rt.body->setMassProps(moving ? mass : 0.0f, inertia);
    }
    rt.compound = std::move(compound);  // the old one goes only after the body has let go of it
    rt.colliders = std::move(members);
    btRigidBody& body = *rt.body;
    body.setFriction(friction);
    body.setRestitution(restitution);
    body.setDamping(std::clamp(b->drag, 0.0f, 1.0f), std::clamp(b->angularDrag, 0.0f, 1.0f));
    body.setAngularFactor(b->freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    body.setWorldTransform(ToBt(frame));
    body.setInterpolationWorldTransform(ToBt(frame));
    if (moving) {
      body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(ACTIVE_TAG);
      body.setLinearVelocity(rb::ToBt(keepV));
      body.setAngularVelocity(rb::ToBt(keepW));
      // Fast small bodies (missiles, debris) sweep a sphere so they do not pass through walls.
      btVector3 lo, hi;
      rt.compound->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 extent = hi - lo;
      float smallest = static_cast<float>(extent[extent.minAxis()]);
      if (smallest > 0) {
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
      }
    } else {
      body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    rt.group = moving ? group::Dynamic : group::Kinematic;
    s.dynamics.addRigidBody(&body, rt.group, group::MaskOf(rt.group));
    if (moving) body.setGravity(b->useGravity ? s.dynamics.getGravity() : btVector3(0, 0, 0));
    else body.setGravity(btVector3(0, 0, 0));
    rt.appliedKinematic = b->isKinematic;
    rt.appliedGravity = b->useGravity;
    rt.appliedFreeze = b->freezeRotation;
    rt.appliedMass = b->mass;
    rt.appliedDrag = b->drag;
    rt.appliedAngularDrag = b->angularDrag;
    rt.lastPosition = b->transform().position();
    rt.lastRotation = b->transform().rotation();
  }
}

// Field changes and transforms moved by code reach Bullet before the step.
void PhysicsSystem::PreStep() {
  Sync();
  PhysicsWorldState& s = *state_;
  for (auto& ref : s.bodies) {
    RigidBody* b = ref.get();
    if (!b || !b->runtime() || !b->runtime()->body) continue;
    RigidBodyRuntime& rt = *b->runtime();
    btRigidBody& body = *rt.body;
    if (rt.appliedKinematic != b->isKinematic) {
      // Changes the body's group and mass: rebuild it.
      rt.dirty = true;
      s.dirtyBodies.emplace_back(b);
      continue;
    }
    if (rt.appliedGravity != b->useGravity) {
      rt.appliedGravity = b->useGravity;
      body.setGravity(b->useGravity && !b->isKinematic ? s.dynamics.getGravity() : btVector3(0, 0, 0));
      body.activate();
    }
    if (rt.appliedFreeze != b->freezeRotation) {
      rt.appliedFreeze = b->freezeRotation;
      body.setAngularFactor(b->freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
      if (b->freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rt.appliedMass != b->mass && !b->isKinematic) {
      rt.appliedMass = b->mass;
      float mass = std::max(b->mass, 1e-3f);
      btVector3 inertia(1, 1, 1);
      if (rt.compound->getNumChildShapes() > 0) rt.compound->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
    }
    if (rt.appliedDrag != b->drag || rt.appliedAngularDrag != b->angularDrag) {
      rt.appliedDrag = b->drag;
      rt.appliedAngularDrag = b->angularDrag;
      body.setDamping(std::clamp(b->drag, 0.0f, 1.0f), std::clamp(b->angularDrag, 0.0f, 1.0f));
    }
    const Transform& t = b->transform();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (p != rt.lastPosition || q != rt.lastRotation) {
      Pose frame = BodyFrame(*b);
      body.setWorldTransform(ToBt(frame));
      if (!b->isKinematic) {
        body.setInterpolationWorldTransform(ToBt(frame));
        body.activate(true);
      }
      s.dynamics.updateSingleAabb(&body);
      rt.lastPosition = p;
      rt.lastRotation = q;
    }
    rt.velocityBefore = ToGlm(body.getLinearVelocity());
  }
  Sync();  // bodies that changed kind above
  for (auto& ref : s.colliders) {
    Collider* c = ref.get();
    if (!c || !c->inWorld()) continue;
    ColliderRuntime& rt = c->runtime();
    if (!rt.object) continue;
    Pose pose = ColliderPose(*c);
    if (pose.position == rt.lastPosition && pose.rotation == rt.lastRotation) continue;
    rt.object->setWorldTransform(ToBt(pose));
    s.dynamics.updateSingleAabb(rt.object.get());
    rt.lastPosition = pose.position;
    rt.lastRotation = pose.rotation;
  }
}

void PhysicsSystem::FixedStep(float dt) { Step(dt); }

void PhysicsSystem::Step(float dt) {
  if (dt <= 0) return;
  PreStep();
  for (btActionInterface* a : state_->preStepActions) a->updateAction(&state_->dynamics, dt);
  // One Bullet step of exactly the engine's step length: the engine's accumulator already decided
  // how many steps this frame takes.
  state_->dynamics.stepSimulation(dt, 0, dt);
  ++stepCount_;
  lastStep_ = dt;
  // Bodies moved by the simulation move their objects.
  for (auto& ref : state_->bodies) {
    RigidBody* b = ref.get();
    if (!b || !b->runtime() || !b->runtime()->body || b->isKinematic) continue;
    RigidBodyRuntime& rt = *b->runtime();
    if (!rt.body->isActive()) continue;
    const btTransform& w = rt.body->getWorldTransform();
    glm::quat q = ToGlm(w.getRotation());
    Transform& t = b->transform();
    glm::vec3 p = ToGlm(w.getOrigin()) - q * (b->centerOfMass * t.lossyScale());
    t.SetPositionAndRotation(p, q);
    rt.lastPosition = t.position();
    rt.lastRotation = t.rotation();
  }
  DeliverContacts();
  afterStep.Invoke(dt);
}

// ---------------------------------------------------------------- contacts

namespace {

enum class Phase { Enter, Stay, Exit };

struct ContactEvent {
  Phase phase;
  PairContact pair;
};

// Calls the contact method on every enabled behaviour of `target`'s object, and of its body's object
// when that is another one.
void Notify(Collider& self, Collider& other, const PairContact& pc, bool selfIsA, Phase phase) {
  std::vector<Ref<Behaviour>> receivers;
  GameObject* own = self.gameObject();
  for (auto& b : own->behaviours()) receivers.emplace_back(b.get());
  RigidBody* body = self.attachedRigidbody();
  if (body && body->gameObject() != own)
    for (auto& b : body->gameObject()->behaviours()) receivers.emplace_back(b.get());

  Collision col;
  if (!pc.trigger) {
    col.gameObject = other.gameObject();
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.thisCollider = &self;
    auto before = [](RigidBody* rb) {
      return rb && rb->runtime() ? rb->runtime()->velocityBefore : glm::vec3(0.0f);
    };
    col.velocityBefore = before(body);
    col.otherVelocityBefore = before(col.rigidbody);
    col.relativeVelocity = col.velocityBefore - col.otherVelocityBefore;
    col.point = pc.point;
    col.normal = selfIsA ? pc.normalOnB : -pc.normalOnB;
    col.impulse = pc.impulse;
    col.contactCount = pc.contacts;
  }
  Ref<Collider> otherRef(&other);
  for (auto& ref : receivers) {
    Behaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled() || !otherRef) continue;
    try {
      if (pc.trigger) {
        if (phase == Phase::Enter) b->OnTriggerEnter(other);
        else if (phase == Phase::Stay) b->OnTriggerStay(other);
        else b->OnTriggerExit(other);
      } else {
        if (phase == Phase::Enter) b->OnCollisionEnter(col);
        else if (phase == Phase::Stay) b->OnCollisionStay(col);
        else b->OnCollisionExit(col);
      }
    } catch (const std::exception& e) {
      log::Error("contact callback on '{}' failed: {}", own->name, e.what());
    }
  }
}

void Deliver(const ContactEvent& e) {
  Collider* a = e.pair.a.get();
  Collider* b = e.pair.b.get();
  if (!a || !b) return;  // destroyed before its turn: nothing to report to or about
  Notify(*a, *b, e.pair, true, e.phase);
  a = e.pair.a.get();
  b = e.pair.b.get();
  if (!a || !b) return;
  Notify(*b, *a, e.pair, false, e.phase);
}

}  // namespace

void PhysicsSystem::DeliverContacts() {
  PhysicsWorldState& s = *state_;
  std::vector<ContactEvent> events;
  for (auto& p : s.pendingExits) events.push_back({Phase::Exit, p.last});
  s.pendingExits.clear();

  // Pairs touching now. Bullet's own order of them follows the layout of its tree in memory, so they are
  // reported in the order their colliders were made instead (the older collider of each pair first).
  std::unordered_map<PairKey, PairContact, PairKeyHash> now;
  std::vector<PairKey> order;
  btDispatcher* d = s.dynamics.getDispatcher();
  for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trigger = o0->hasContactResponse() == false || o1->hasContactResponse() == false;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouching) continue;
      Collider* c0 = ColliderOf(o0, pt.m_index0);
      Collider* c1 = ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The older collider is the pair's first side, and hears of the contact first.
      bool swap = c1->creationSequence() < c0->creationSequence();
      PairKey key{swap ? c1 : c0, swap ? c0 : c1};
      auto [it, fresh] = now.try_emplace(key);
      PairContact& pc = it->second;
      if (fresh) {
        order.push_back(key);
        pc.a = const_cast<Collider*>(key.a);
        pc.b = const_cast<Collider*>(key.b);
        pc.trigger = trigger || c0->isTrigger || c1->isTrigger;
        pc.point = ToGlm(pt.getPositionWorldOnB());
        pc.normalOnB = swap ? -ToGlm(pt.m_normalWorldOnB) : ToGlm(pt.m_normalWorldOnB);
      } else if (pt.getDistance() < 0) {
        pc.point = ToGlm(pt.getPositionWorldOnB());
      }
      pc.impulse += pt.getAppliedImpulse();
      pc.contacts++;
    }
  }
  std::sort(order.begin(), order.end(), [](const PairKey& x, const PairKey& y) {
    auto seq = [](const PairKey& k) { return std::pair(k.a->creationSequence(), k.b->creationSequence()); };
    return seq(x) < seq(y);
  });
  for (const PairKey& key : order) {
    PairContact& pc = now[key];
    events.push_back({s.pairs.count(key) ? Phase::Stay : Phase::Enter, pc});
  }
  // Pairs that stopped touching, in the same order.
  for (const PairKey& key : s.pairOrder)
    if (auto it = s.pairs.find(key); it != s.pairs.end() && !now.count(key))
      events.push_back({Phase::Exit, it->second});
  s.pairs = std::move(now);
  s.pairOrder = std::move(order);

  for (const ContactEvent& e : events) Deliver(e);
}

// ---------------------------------------------------------------- queries

namespace {

struct RayCollector : btCollisionWorld::RayResultCallback {
  uint32_t mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  std::vector<RaycastHit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!triggers && !o->hasContactResponse()) return false;
    return static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::None;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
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
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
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
  if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return {};
  Sync();
  RayCollector cb;
  cb.mask = layerMask;
  cb.triggers = triggers == QueryTriggers::Collide;
  cb.all = all;
  cb.from = rb::ToBt(origin);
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

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                    QueryTriggers triggers) {
  if (!(radius > 0)) return {};
  Sync();
  btSphereShape sphere(radius);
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
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > 0) return 0;
      bool probeIs0 = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
      int child = probeIs0 ? index1 : index0;
      if (static_cast<OwnerKind>(o->getUserIndex()) != OwnerKind::Body) child = -1;
      Collider* c = ColliderOf(o, child);
      if (!c || !LayerIn(c->gameObject(), mask) || (!triggers && c->isTrigger)) return 0;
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

REGISTER_SYSTEM("physics", 100, [](rb::World& w, const rb::RunOptions&) {
  return std::make_unique<rb::PhysicsSystem>(w);
});
