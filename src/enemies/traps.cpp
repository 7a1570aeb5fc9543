/*
 * A collider with the player's tag entering the trigger volume spawns the projectile template and
 * gives the copy a velocity; a waypoint switches off its own renderer when it starts. Awake only
 * reports a faulty setup in the log, so OnTriggerEnter tests for the missing template and the
 * missing body again.
 */
#include "enemies/traps.h"

#include "persistence/player_prefs_handler.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"

namespace ramblast {

void InstantiateObjects::Awake() {
  if (!projectile)
    rb::log::Error("trap '{}' has no projectile template; it will launch nothing", gameObject()->Path());
  else if (!projectile->root().GetComponent<rb::RigidBody>())
    rb::log::Error("trap '{}': the projectile '{}' has no RigidBody on its root; it will not fly",
                   gameObject()->Path(), projectile->path());
}

void InstantiateObjects::OnTriggerEnter(rb::Collider& other) {
  if (!other.CompareTag(PlayerPrefsHandler::playerTag) || !projectile) return;
  const rb::Transform& trap = transform();
  rb::GameObject* shot = world().Instantiate(*projectile, trap.position(), trap.rotation());
  // A copy without a body on its root still spawns but gets no velocity; with `speed` at its
  // default 0 the velocity set is zero.
  if (rb::RigidBody* body = shot->GetComponent<rb::RigidBody>()) body->SetVelocity(trap.forward() * speed);
  // Each launch replaces the reference; earlier shots are neither tracked nor destroyed here.
  lastLaunched_ = shot;
}

void Waypoint::Start() {
  if (auto* renderer = GetComponent<rb::MeshRenderer>()) renderer->SetEnabled(false);
}

}  // namespace ramblast

using ramblast::InstantiateObjects;
using ramblast::Waypoint;
REGISTER_BEHAVIOUR(InstantiateObjects,
    Field("projectile", &InstantiateObjects::projectile),
    Field("speed", &InstantiateObjects::speed))
REGISTER_BEHAVIOUR(Waypoint)
