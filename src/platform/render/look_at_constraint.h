#pragma once
// Turns its object so that its forward axis points at the weighted mean of its sources' positions, after
// every frame's LateUpdate calls. Sources with weight 0, or whose object is gone, do not count; with no
// counting source the object keeps its rotation. The constraint's own weight blends between the rotation
// the object had when it woke (0) and the full aim (1).
//
//   { "type": "LookAtConstraint", "sources": [ { "sourceTransform": "/Level/Boss", "weight": 1 } ] }
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"

namespace rb {

struct ConstraintSource {
  Ref<GameObject> sourceTransform;
  float weight = 1.0f;

  ConstraintSource() = default;
  ConstraintSource(GameObject* object, float w) : sourceTransform(object), weight(w) {}
  ConstraintSource(Transform* t, float w) : sourceTransform(t ? t->gameObject() : nullptr), weight(w) {}
};

class LookAtConstraint : public Behaviour {
 public:
  bool constraintActive = true;
  float weight = 1.0f;            // 0..1
  float roll = 0.0f;              // degrees about the aim axis
  Ref<GameObject> worldUpObject;  // its up axis is the up of the aim; world +Y when unset
  std::vector<ConstraintSource> sources;

  int sourceCount() const { return static_cast<int>(sources.size()); }
  // The source at an index; an empty source (no object, weight 0) when there is none.
  ConstraintSource GetSource(int index) const;
  // Sets the source at an index. Setting one past the end adds it, so a constraint authored with no
  // sources can still be aimed; the gap before a far index is filled with empty sources.
  void SetSource(int index, const ConstraintSource& source);
  int AddSource(const ConstraintSource& source);
  void RemoveSource(int index);

  // The point aimed at now, or nothing when no source counts.
  std::optional<glm::vec3> AimPoint() const;
  // Turns the object now (LateUpdate does this every frame while the constraint is active).
  void Apply();

  void Awake() override;
  void LateUpdate() override;

 private:
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rb

RB_STRUCT(rb::ConstraintSource, rb::Field("sourceTransform", &rb::ConstraintSource::sourceTransform),
          rb::Field("weight", &rb::ConstraintSource::weight))
