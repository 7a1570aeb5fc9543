/*
 * Spawns effect templates and times their removal. A Tracer waits until FlyTo sets its end point,
 * then Update shortens the remaining distance each frame until it arrives and destroys its object.
 */
#include "platform/weapons/effects.h"

#include <glm/geometric.hpp>

#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace rb {

GameObject* SpawnEffect(World& world, const TemplateRef& effect, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent) {
  if (!effect) return nullptr;
  return world.Instantiate(*effect, position, rotation, parent);
}

void Lifetime::Awake() { world().Destroy(gameObject(), seconds > 0 ? seconds : 0); }

void Tracer::FlyTo(const glm::vec3& end) {
  const glm::vec3 start = transform().position();
  end_ = end;
  remaining_ = glm::length(end - start);
  flying_ = true;
  // Skipped for a near-zero path, where the division would give no usable direction.
  if (remaining_ > 1e-4f) transform().SetRotation(Transform::LookRotation((end - start) / remaining_));
}

void Tracer::Update() {
  if (!flying_) return;
  const float step = speed * time().deltaTime();
  if (speed <= 0 || step >= remaining_) {
    transform().SetPosition(end_);
    remaining_ = 0;
    flying_ = false;
    world().Destroy(gameObject());
    return;
  }
  remaining_ -= step;
  // Placed back from the end along the forward axis, so the rotation set in FlyTo must stay; at
  // speed 300 a 0.02 s frame cuts 10 m remaining to 4.
  transform().SetPosition(end_ - transform().forward() * remaining_);
}

REGISTER_BEHAVIOUR(Lifetime, Field("seconds", &Lifetime::seconds))
REGISTER_BEHAVIOUR(Tracer, Field("speed", &Tracer::speed))

}  // namespace rb
