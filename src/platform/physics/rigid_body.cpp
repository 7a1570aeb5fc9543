/*
 * Passes reads and writes of a body's motion to its Bullet body while one exists, and otherwise to
 * two stored velocities. Each method that touches Bullet asks Live for the body first, so null is
 * the ordinary answer for a body outside the physics world. Forces and torques go to Bullet in the
 * form their mode asks for, and explosions are turned into a force at the centre of mass. Enabling
 * and disabling hand the body to the PhysicsSystem, which is a friend and shares its private
 * state.
 */
#include "platform/physics/rigid_body.h"

#include <glm/geometric.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

// Leaves runtime_ out of the list, so the copy never shares the Bullet body of o. Only the
// settings and the stored velocities carry over, and a field added to the class must be added here
// too or copies lose it.
RigidBody::RigidBody(const RigidBody& o)
    : Behaviour(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      freezeRotation(o.freezeRotation),
      centerOfMass(o.centerOfMass),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_) {}

RigidBody::RigidBody() = default;
// Defined here because destroying the unique_ptr needs the complete RigidBodyRuntime, which the
// header only declares.
RigidBody::~RigidBody() = default;

namespace {
// Null when there is no runtime or the runtime holds no body, so callers must test the result.
btRigidBody* Live(const RigidBody& b) {
  RigidBodyRuntime* rt = b.runtime();
  return rt ? rt->body.get() : nullptr;
}
}  // namespace

glm::vec3 RigidBody::velocity() const {
  if (btRigidBody* b = Live(*this)) return ToGlm(b->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (btRigidBody* b = Live(*this)) {
    b->setLinearVelocity(ToBt(v));
    // Bullet does not integrate a sleeping body, so a new velocity would have no effect without
    // waking it. A zero velocity leaves a sleeper asleep.
    if (glm::dot(v, v) > 0) b->activate();
  }
}

float RigidBody::speed() const { return glm::length(velocity()); }

glm::vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* b = Live(*this)) return ToGlm(b->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  if (btRigidBody* b = Live(*this)) {
    b->setAngularVelocity(ToBt(w));
    if (glm::dot(w, w) > 0) b->activate();
  }
}

glm::vec3 RigidBody::worldCenterOfMass() const {
  if (btRigidBody* b = Live(*this)) return ToGlm(b->getCenterOfMassPosition());
  return transform().TransformPoint(centerOfMass);
}

glm::vec3 RigidBody::GetPointVelocity(const glm::vec3& p) const {
  // Bullet takes the point as an offset from the centre of mass and adds the spin's share, as the
  // fallback below does by hand. Spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
  if (btRigidBody* b = Live(*this)) return ToGlm(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
  return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
}

void RigidBody::AddForce(const glm::vec3& f, ForceMode mode) {
  btRigidBody* b = Live(*this);
  // Only the two instant modes can be stored: an impulse of 10 on mass 2 adds 5 m/s. Force and
  // Acceleration need a step to act over, so here they are dropped.
  if (!b || isKinematic) {
    // Outside the world a change of velocity is kept for when the body joins it.
    if (mode == ForceMode::Impulse && mass > 0) velocity_ += f / mass;
    else if (mode == ForceMode::VelocityChange) velocity_ += f;
    return;
  }
  b->activate();
  // Mass as Bullet holds it, or 0 for a body of infinite mass, which makes the mass-independent
  // modes push with nothing instead of dividing by zero. With mass 4, a VelocityChange of 3
  // becomes an impulse of 12, which Bullet divides back to 3.
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(f * m)); break;
  }
}

void RigidBody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
  btRigidBody* b = Live(*this);
  // The point is lost on this path, so no spin is stored.
  if (!b || isKinematic) return AddForce(f, mode);
  b->activate();
  float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
  // Bullet wants the lever arm from the centre of mass in world axes, not the world point itself.
  btVector3 rel = ToBt(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: b->applyForce(ToBt(f * m), rel); break;
    case ForceMode::Impulse: b->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(ToBt(f * m), rel); break;
  }
}

void RigidBody::AddTorque(const glm::vec3& t, ForceMode mode) {
  btRigidBody* b = Live(*this);
  // Unlike AddForce, nothing is kept for later: a torque given outside the world is dropped in
  // every mode.
  if (!b || isKinematic) return;
  b->activate();
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scaled by the inertia, so the change does not depend on the body's mass distribution.
      btVector3 inertia = b->getLocalInertia();
      // The inertia is stored per axis of the body, so the torque is turned into those axes (the
      // transpose of a rotation is its inverse), scaled there and turned back. With inertia 4
      // about an axis, a request of 3 becomes 12, which yields 3 again.
      btVector3 local = b->getWorldTransform().getBasis().transpose() * ToBt(t);
      btVector3 scaled = b->getWorldTransform().getBasis() * (local * inertia);
      if (mode == ForceMode::Acceleration) b->applyTorque(scaled);
      else b->applyTorqueImpulse(scaled);
    }
  }
}

void RigidBody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  glm::vec3 c = worldCenterOfMass();
  glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
  glm::vec3 d = c - from;
  // Measured from the true position, while the direction uses the lowered one, so upwardsModifier
  // tilts the push without changing its range or strength.
  float dist = glm::length(c - position);
  if (radius > 0 && dist > radius) return;
  // At distance 4 of radius 10 the factor is 0.6. A radius of zero or less means no limit and no
  // fading.
  float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // A centre almost on the blast point has no usable direction, and normalizing it could give NaN,
  // so the push goes straight up.
  glm::vec3 dir = glm::length(d) > 1e-4f ? glm::normalize(d) : glm::vec3(0, 1, 0);
  AddForceAtPosition(dir * force * falloff, c, mode);
}

void RigidBody::Teleport(const glm::vec3& position, const glm::quat& rotation, bool clearVelocity) {
  transform().SetPositionAndRotation(position, rotation);
  if (clearVelocity) {
    SetVelocity(glm::vec3(0));
    SetAngularVelocity(glm::vec3(0));
  }
  // Comes last, so that the new pose and any cleared velocities are already in place when Sync
  // runs.
  if (auto* p = world().GetSystem<PhysicsSystem>()) p->Sync();
}

bool RigidBody::IsSleeping() const {
  btRigidBody* b = Live(*this);
  // A body outside the world counts as awake.
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  // The true forces activation, since Bullet otherwise ignores the call for static and kinematic
  // bodies.
  if (btRigidBody* b = Live(*this)) b->activate(true);
}

void RigidBody::OnEnable() { PhysicsSystem::Of(world()).BodyEnabled(*this); }
void RigidBody::OnDisable() {
  if (auto* p = world().GetSystem<PhysicsSystem>()) p->BodyDisabled(*this);
}

}  // namespace rb

REGISTER_BEHAVIOUR_AS(rb::RigidBody, "RigidBody",
    Field("mass", &rb::RigidBody::mass),
    Field("drag", &rb::RigidBody::drag),
    Field("angularDrag", &rb::RigidBody::angularDrag),
    Field("useGravity", &rb::RigidBody::useGravity),
    Field("isKinematic", &rb::RigidBody::isKinematic),
    Field("freezeRotation", &rb::RigidBody::freezeRotation),
    Field("centerOfMass", &rb::RigidBody::centerOfMass),
    Op("WakeUp", &rb::RigidBody::WakeUp));
