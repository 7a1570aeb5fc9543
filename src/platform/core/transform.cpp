/*
 * Works out world poses from local ones by going up the chain of parents, and turns world poses
 * back into local ones when they are set. Objects with a parent keep the figures they have worked
 * out; a root's local figures already are its world ones. The const getters write those kept
 * figures, so two threads must not read the same hierarchy at once. Whatever writes a local field
 * must call Moved afterwards, or old world figures live on below it.
 */
#include "platform/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"

namespace rb {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Without this, -0.0001 would come out as 359.9999 instead of 0.
  if (d >= 359.9995f) d = 0;  // rounding of a whole turn
  return d;
}
}  // namespace

Transform* Transform::parent() const {
  return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children()[index]->transform();
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* go = owner_->FindChild(path);
  return go ? &go->transform() : nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  owner_->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

// Goes down only into marked children: an unmarked child has nothing worked out at or below it, so
// its whole branch can be skipped and its count stays as it was.
void Transform::Forget() {
  ++poseChanges_;
  known_ = 0;
  remembered_ = false;
  for (const auto& child : owner_->children()) {
    Transform& t = child->transform_;
    if (t.remembered_) t.Forget();
  }
}

void Transform::Remember(uint8_t what) const {
  known_ |= what;
  // Stops at the first marked ancestor, which relies on every ancestor of a marked object being
  // marked too. Forget keeps that true by clearing downwards, never upwards.
  for (const Transform* t = this; t && !t->remembered_; t = t->parent()) t->remembered_ = true;
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPosition_;
  if (!(known_ & kPosition)) {
    worldPosition_ = p->TransformPoint(localPosition_);
    Remember(kPosition);
  }
  return worldPosition_;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return localRotation_;
  if (!(known_ & kRotation)) {
    // Asking the parent fills in its rotation as well, so siblings asked later stop one level up.
    // Normalizing keeps rounding from building up along a deep chain.
    worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    Remember(kRotation);
  }
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return localScale_;
  if (!(known_ & kScale)) {
    // A plain product per axis that leaves rotation out, so under a turned parent with uneven
    // scale it is only an approximation.
    worldScale_ = p->lossyScale() * localScale_;
    Remember(kScale);
  }
  return worldScale_;
}

void Transform::SetPosition(const glm::vec3& pos) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
  Moved();
}

void Transform::SetRotation(const glm::quat& q) {
  const Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  Moved();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // A Self move is turned by the object's rotation but not stretched by its scale: 2 forward is 2
  // world units at any scale.
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  glm::quat q = QuatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the World branch multiplies on
    // the left to turn about the world's.
    localRotation_ = glm::normalize(localRotation_ * q);
    Moved();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  glm::quat q = glm::angleAxis(degrees * kDeg, glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Moved();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat q = glm::angleAxis(degrees * kDeg, glm::normalize(axis));
  // The offset from the point is turned, then the object by the same amount: 90 degrees about Y
  // around the origin takes (0, 0, 1) to (1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - position();
  // A target within a millionth of a unit gives no direction to normalize, so the rotation stays
  // as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Looking straight along `up`: any right axis at right angles will do.
    r = glm::cross(glm::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

glm::mat4 Transform::localToWorldMatrix() const {
  const Transform* p = parent();
  if (p && (known_ & kMatrix)) return worldMatrix_;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (!p) return local;
  worldMatrix_ = p->localToWorldMatrix() * local;
  Remember(kMatrix);
  return worldMatrix_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  glm::vec3 v = localPosition_ + localRotation_ * (localScale_ * p);
  const Transform* par = parent();
  return par ? par->TransformPoint(v) : v;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  const Transform* par = parent();
  // Undoes TransformPoint from the outermost ancestor inwards: first into the parent's space, then
  // position, rotation and scale in turn. An axis scaled to 0 has no inverse and gives 0.
  glm::vec3 inParent = par ? par->InverseTransformPoint(p) : p;
  glm::vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
  return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0,
          localScale_.z != 0 ? v.z / localScale_.z : 0};
}

// Y (yaw) * X (pitch) * Z (roll): roll is applied first, then pitch, then yaw.
glm::quat Transform::QuatFromEuler(const glm::vec3& d) {
  return glm::normalize(glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::EulerFromQuat(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  // For this rotation order the entry is minus the sine of the pitch. Rounding can push it just
  // past 1, where asin would give NaN, hence the clamp. A pitch of -30 gives -0.5 here and leaves
  // as 330.
  float sx = -at(1, 2);
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // looking straight up or down: roll folds into yaw
    // Here yaw and roll turn about the same line and only their combination can be recovered, so
    // all of it goes to yaw.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {Wrap360(x / kDeg), Wrap360(y / kDeg), Wrap360(z / kDeg)};
}

}  // namespace rb
