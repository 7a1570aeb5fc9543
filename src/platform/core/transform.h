#pragma once
// Position, rotation and scale of a scene object, relative to its parent. Axes: Y up, +Z forward, +X right.
// Euler angles are in degrees and applied Z, then X, then Y (roll, pitch, yaw).
//
// The world position, rotation, scale and matrix of an object below others are worked out from its ancestors when
// first asked and remembered until it or an ancestor moves (or it is moved under another parent): the same
// figures, without walking up the hierarchy for every question.
#include <cstdint>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace rb {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // The descendant at a path of child names ("Body/Wheel FL"), or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  // Reparents; with worldPositionStays the world pose is kept, otherwise the local pose is.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Moved();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Moved();
  }
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = QuatFromEuler(degrees);
    Moved();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  // Turns so that forward points at the target, with up as close to worldUp as it can be.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

  static glm::quat QuatFromEuler(const glm::vec3& degrees);
  static glm::vec3 EulerFromQuat(const glm::quat& q);  // each angle in [0, 360)
  // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

  // Engine use: the object was taken from its parent (or given one); what was worked out from the old
  // ancestors is forgotten.
  void ParentChanged() { Forget(); }

  // Grows at every change that may move the object in the world (of its own pose, of an ancestor's, of its
  // parent). Once its world pose has been asked for, the same count later means the same world pose: a
  // change of an ancestor reaches every object below it whose world figures are known.
  uint32_t poseChanges() const { return poseChanges_; }

 private:
  enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };
  // After a change of the local pose: the remembered world figures of this object and those below it go.
  void Moved() {
    ++poseChanges_;
    if (remembered_) Forget();
  }
  void Forget();
  void Remember(uint8_t what) const;

  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  // World figures worked out so far (the bits of `known_`); `remembered_` is set on every object that
  // knows one or has a descendant that does, so a change need only visit those.
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable uint8_t known_ = 0;
  mutable bool remembered_ = false;
  uint32_t poseChanges_ = 0;
};

}  // namespace rb
