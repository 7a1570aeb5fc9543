#pragma once
// Where colliders and bodies sit in Bullet's world, worked out from their objects' transforms. Internal to
// the physics package's .cpp files.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstring>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_bridge.h"

namespace rb {

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

// Where a collider's own shape sits: the object's pose, shifted by the scaled centre.
inline Pose ColliderPose(const Collider& c) {
  const Transform& t = c.gameObject()->transform();
  glm::quat q = t.rotation();
  return {t.position() + q * (c.center * t.lossyScale()), q};
}

// A body's Bullet frame sits at its centre of mass.
inline Pose BodyFrame(const RigidBody& b) {
  const Transform& t = b.gameObject()->transform();
  glm::quat q = t.rotation();
  return {t.position() + q * (b.centerOfMass * t.lossyScale()), q};
}

// Whether the pose read from `t` with `offset` is still the one noted in `seen`: the transform has not
// changed since and the offset is the same, to the bit.
inline bool StillSeen(const PoseSeen& seen, const Transform& t, const glm::vec3& offset) {
  return seen.valid && seen.changes == t.poseChanges() && std::memcmp(&seen.offset, &offset, sizeof offset) == 0;
}
inline void NoteSeen(PoseSeen& seen, const Transform& t, const glm::vec3& offset) {
  seen = {true, t.poseChanges(), offset};
}

inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

}  // namespace rb
