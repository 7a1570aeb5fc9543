/*
 * Aims an object at a weighted mean of source positions. LateUpdate calls Apply while the
 * constraint is active; Apply asks AimPoint for the target and blends from the rotation that Awake
 * stored in rest_. Awake therefore has to run before a partial weight means anything.
 */
#include "platform/render/look_at_constraint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"

namespace rb {

ConstraintSource LookAtConstraint::GetSource(int index) const {
  // The cast picks the GameObject constructor; a bare nullptr would fit the Transform one equally
  // well.
  if (index < 0 || index >= sourceCount()) return ConstraintSource(static_cast<GameObject*>(nullptr), 0.0f);
  return sources[static_cast<size_t>(index)];
}

void LookAtConstraint::SetSource(int index, const ConstraintSource& source) {
  if (index < 0) return;
  if (index >= sourceCount())
    sources.resize(static_cast<size_t>(index) + 1, ConstraintSource(static_cast<GameObject*>(nullptr), 0.0f));
  sources[static_cast<size_t>(index)] = source;
}

int LookAtConstraint::AddSource(const ConstraintSource& source) {
  sources.push_back(source);
  return sourceCount() - 1;
}

// Later sources move down by one, so indices that AddSource returned for them no longer match.
void LookAtConstraint::RemoveSource(int index) {
  if (index >= 0 && index < sourceCount()) sources.erase(sources.begin() + index);
}

std::optional<glm::vec3> LookAtConstraint::AimPoint() const {
  glm::vec3 sum(0.0f);
  float total = 0;
  for (const auto& s : sources) {
    GameObject* o = s.sourceTransform.get();
    // Written as a negated test so that a NaN weight is skipped along with zero and negative ones.
    if (!o || !(s.weight > 0)) continue;
    sum += o->transform().position() * s.weight;
    total += s.weight;
  }
  if (total <= 0) return std::nullopt;
  // Sources at x 0 with weight 1 and x 10 with weight 3 give 30 / 4 = 7.5.
  return sum / total;
}

void LookAtConstraint::Awake() { rest_ = transform().localRotation(); }

void LookAtConstraint::Apply() {
  std::optional<glm::vec3> aim = AimPoint();
  if (!aim) return;
  Transform& t = transform();
  glm::vec3 dir = *aim - t.position();
  if (glm::dot(dir, dir) < 1e-10f) return;  // standing on the target: no direction to look in
  glm::vec3 up = worldUpObject ? worldUpObject->transform().up() : glm::vec3(0, 1, 0);
  glm::quat look = Transform::LookRotation(dir, up);
  // Multiplying on the right rolls about the aimed object's own Z axis, not the world's.
  if (roll != 0) look = look * glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
  float w = std::clamp(weight, 0.0f, 1.0f);
  if (w >= 1.0f) {
    t.SetRotation(look);
    return;
  }
  Transform* parent = t.parent();
  // rest_ is local, so the parent's current rotation brings it into world space to match look.
  // Blending from rest rather than from the current rotation keeps a weight of 0.5 at halfway
  // instead of creeping closer each frame.
  glm::quat restWorld = parent ? parent->rotation() * rest_ : rest_;
  t.SetRotation(glm::slerp(restWorld, look, w));
}

void LookAtConstraint::LateUpdate() {
  if (constraintActive) Apply();
}

}  // namespace rb

REGISTER_BEHAVIOUR(LookAtConstraint,
    Field("constraintActive", &LookAtConstraint::constraintActive),
    Field("weight", &LookAtConstraint::weight),
    Field("roll", &LookAtConstraint::roll),
    Field("worldUpObject", &LookAtConstraint::worldUpObject),
    Field("sources", &LookAtConstraint::sources));
