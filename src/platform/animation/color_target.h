#pragma once
// Behaviours whose colour an animation may drive (UI graphics, canvas groups, mesh materials) implement
// this; "color" and "alpha" tracks of an animation clip write through it.
#include <glm/vec4.hpp>

namespace rb {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual glm::vec4 animatedColor() const = 0;
  virtual void SetAnimatedColor(const glm::vec4& rgba) = 0;
};

}  // namespace rb
