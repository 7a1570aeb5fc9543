#pragma once
// A body that the physics world moves: mass, velocity, forces, gravity and kinematic switches.
//
// The body's pose and the object's transform are kept in step both ways: after each physics step the
// transform takes the body's pose; a transform moved by code (a respawn, a teleport) moves the body
// before the next step. A kinematic body is moved only by its transform and pushes dynamic bodies.
// Its shape is the union of the colliders on its object and children (down to any child body).
// Fields changed at run time take effect before the next physics step.
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/not_copied.h"

namespace rb {

struct RigidBodyRuntime;

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Impulse,         // newton-seconds, applied at once
  Acceleration,    // m/s², independent of mass
  VelocityChange,  // m/s, at once, independent of mass
};

class RigidBody : public Behaviour {
 public:
  RigidBody();
  RigidBody(const RigidBody& o);
  ~RigidBody() override;

  float mass = 1.0f;
  float drag = 0.0f;          // linear damping, 0..1 per second
  float angularDrag = 0.05f;  // angular damping
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  glm::vec3 centerOfMass{0.0f};  // in the object's own axes

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  float speed() const;  // magnitude of velocity, m/s
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 worldCenterOfMass() const;
  // Velocity of the body at a world point (including rotation).
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `position` that fades linearly to nothing at `radius`; `upwardsModifier` lifts the
  // push as if the blast came from that far below.
  void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Impulse);

  // Moves a body to a pose now (a respawn): velocity is kept unless cleared.
  void Teleport(const glm::vec3& position, const glm::quat& rotation, bool clearVelocity = true);
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  RigidBodyRuntime* runtime() const { return runtime_->get(); }

 private:
  friend class PhysicsSystem;
  // Kept while the body is outside the world (before its first step, or hidden).
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  mutable NotCopied<std::unique_ptr<RigidBodyRuntime>> runtime_;
};

}  // namespace rb
