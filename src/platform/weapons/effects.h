#pragma once
// Effects of shots and deaths. An effect is a template spawned at a pose (a muzzle flash, an impact, an
// explosion, a wreck); what it shows is up to the template's own behaviours (particles, sounds). Two small
// behaviours help: Lifetime removes an effect after a while, Tracer flies a shot's streak to its end point.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"

namespace rb {

class World;

// Instantiates `effect` at a world pose, under `parent` if given (else at the root of the active scene).
// Returns the new object, or nullptr when there is no template.
GameObject* SpawnEffect(World& world, const TemplateRef& effect, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent = nullptr);

// Removes its object `seconds` of game time after the object first appears.
class Lifetime : public Behaviour {
 public:
  float seconds = 2;  // "seconds"
  void Awake() override;
};

// A shot's visible streak: flies from where it was spawned, along its forward axis, to the end of the
// shot at `speed` metres per game second, and removes itself there.
class Tracer : public Behaviour {
 public:
  float speed = 300;  // "speed"

  // Sends the tracer from its current position to `end`.
  void FlyTo(const glm::vec3& end);
  float remaining() const { return remaining_; }
  void Update() override;

 private:
  glm::vec3 end_{0.0f};
  float remaining_ = 0;
  bool flying_ = false;
};

}  // namespace rb
