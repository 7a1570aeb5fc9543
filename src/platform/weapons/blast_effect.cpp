/*
 * Scales an explosion's particle effects once in Start to the radius set through FitTo, lays the
 * ring on static ground and plays the parts, so FitTo has to come before Start.
 */
#include "platform/weapons/blast_effect.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/render/particles.h"

namespace rb {

void BlastEffect::Awake() { transform().SetRotation(glm::quat(1, 0, 0, 0)); }

void BlastEffect::Start() {
  const float shown = shownRadius();
  const float factor = radius > 0 ? shown / radius : 1.0f;
  const std::vector<ParticleEffect*> parts = gameObject()->GetComponentsInChildren<ParticleEffect>();
  for (ParticleEffect* p : parts) {
    p->Stop();
    // Clears particles already emitted at the old size; with radius 4 and a fitted 6 the factor is
    // 1.5.
    p->Clear();
    p->ScaleBy(factor);
  }
  if (world().options().headless) return;

  if (GameObject* r = ring.get()) {
    // The first static surface below the blast: the ground, a ramp, a roof; not a car caught in it.
    const glm::vec3 centre = transform().position();
    bool grounded = false;
    // Starting 0.2 above the centre lets a blast lying right on a surface still hit it; the added
    // length keeps the reach below the centre at the shown radius.
    for (const RaycastHit& h : Physics(world()).RaycastAll(centre + glm::vec3(0, 0.2f, 0), {0, -1, 0}, shown + 0.2f))
      if (!h.rigidbody) {
        r->transform().SetPosition(h.point + glm::vec3(0, 0.05f, 0));
        grounded = true;
        break;
      }
    r->SetActive(grounded);
  }
  for (ParticleEffect* p : gameObject()->GetComponentsInChildren<ParticleEffect>()) p->Play();
}

REGISTER_BEHAVIOUR(BlastEffect,
    Field("radius", &BlastEffect::radius),
    Field("ring", &BlastEffect::ring))

}  // namespace rb
