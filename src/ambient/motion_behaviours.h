#pragma once
// Small motion behaviours placed on scene objects: spinning props and icons, hovering pickups.
#include <glm/vec3.hpp>

#include "platform/animation/animation_curve.h"
#include "platform/core/behaviour.h"

namespace ramblast {

// Spins a prop about the world's up axis: every frame the yaw grows by curve(time) × speed degrees, with
// `time` the game seconds it has run; pitch and roll are set back to 0. The curve shapes the spin (a coin
// that speeds up and slows down, a beacon that pauses).
class Rotator : public rb::Behaviour {
 public:
  rb::AnimationCurve curve;
  float speed = 0;
  float time = 0;
  void Update() override;
};

// Turns the object about its own z axis by `rotationSpeed` degrees every frame (a per-frame step, so it
// turns faster at a higher frame rate, as the loading spinners always have).
class RotatingUI : public rb::Behaviour {
 public:
  float rotationSpeed = 0.1f;
  void Update() override;
};

// Turns the object about its own axes by objectRotation × objectSpeed × frame time (degrees).
class ObjectRotator : public rb::Behaviour {
 public:
  float objectSpeed = 0;
  glm::vec3 objectRotation{0.0f};
  void Update() override;
};

// Bobs the object up and down on real time: local position (0, 0.1 × sin(1.2 × t), 0).
class Hover : public rb::Behaviour {
 public:
  void Update() override;
};

// Scrolls the main texture of the object's mesh: its offset is (game time × ScrolX, game time × ScrolY).
class OffSetOfObject : public rb::Behaviour {
 public:
  float ScrolX = 0.5f;
  float ScrolY = 0.5f;
  void Update() override;
};

}  // namespace ramblast
