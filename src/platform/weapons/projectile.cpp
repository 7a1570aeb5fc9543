/*
 * Flies a projectile, decides what it has touched and carries out its blast. After Launch, four
 * routes lead to ExplodeOn: the path check in FixedUpdate, the collision callback, the trigger
 * callback and the flight timer. The exploded_ flag lets one of them through. ExplodeOn takes the
 * projectile out of play, gathers damage receivers and rigid bodies around the centre, then
 * pushes, then hurts, then spawns the effect. Spares keeps the owner and the projectile itself out
 * of all this.
 */
#include "platform/weapons/projectile.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/weapons/blast_effect.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/effects.h"

namespace rb {

// Clearing hasLast_ makes the first physics step record a position without checking a path, so
// nothing is swept from where the object stood before the launch.
void Projectile::Launch(GameObject* shooter, const glm::vec3& velocity) {
  owner = shooter;
  flown_ = 0;
  hasLast_ = false;
  if (auto* body = GetComponent<RigidBody>()) body->SetVelocity(velocity);
  else log::Warn("'{}': a projectile without a rigid body does not fly", gameObject()->Path());
}

// Climbs the parents, so a collider deep inside the owner still counts as the owner's. An unset
// owner matches nothing, because the loop ends before o becomes null.
bool Projectile::Spares(const GameObject* o) const {
  for (; o; o = o->parent())
    if (o == gameObject() || o == owner.get()) return true;
  return false;
}

void Projectile::FixedUpdate() {
  if (exploded_) return;
  const glm::vec3 here = transform().position();
  if (hasLast_) {
    const glm::vec3 path = here - last_;
    const float length = glm::length(path);
    // A projectile that has barely moved gives no usable ray direction.
    if (length > 1e-4f)
      for (const RaycastHit& h : Physics(world()).RaycastAll(last_, path, length))
        if (!Spares(h.gameObject)) {
          // ExplodeOn takes the blast centre from the transform, so the object is first moved back
          // to the hit. At 300 m/s with a 0.02 s step it covers 6 m, and the blast could otherwise
          // sit metres behind the wall.
          transform().SetPosition(h.point);
          ExplodeOn(h.gameObject);
          return;
        }
  }
  last_ = here;
  hasLast_ = true;
  flown_ += time().deltaTime();
  if (flown_ >= lifetime) {
    Explode();
    return;
  }
  if (thrust != 0)
    if (auto* body = GetComponent<RigidBody>()) body->AddForce(transform().forward() * thrust, ForceMode::Acceleration);
}

void Projectile::OnCollisionEnter(const Collision& c) {
  if (!Spares(c.gameObject)) ExplodeOn(c.gameObject);
}

// Only this projectile's own trigger collider sets it off: flying through someone else's trigger volume
// (a pickup, a checkpoint, the trap that launched it) does not.
void Projectile::OnTriggerEnter(Collider& other) {
  if (other.isTrigger || Spares(other.gameObject())) return;
  ExplodeOn(other.gameObject());
}

void Projectile::ExplodeOn(GameObject* touched) {
  if (exploded_) return;
  // Set before any other work: the hits delivered below may run game code that calls Explode
  // again, and that call must return at once.
  exploded_ = true;
  World& w = world();
  const glm::vec3 centre = transform().position();
  // Must come before the object is switched off and destroyed, or the trail below it would vanish
  // with it.
  LeaveTrail();
  // The projectile leaves the physics world at once, so later contacts of this step cannot reach it.
  gameObject()->SetActive(false);
  w.Destroy(gameObject());

  // The probe holds the same payload type as the hits sent further down, so receivers are looked
  // up for what they will really be given.
  const std::any probe = bareHits ? std::any(0) : std::any(DamageRecord{});
  struct Target { Ref<GameObject> object; float distance; };
  std::vector<Target> targets;
  std::vector<Ref<RigidBody>> bodies;
  std::unordered_set<const Object*> seen;
  auto addTarget = [&](GameObject* hit, bool direct) {
    if (!hit || Spares(hit)) return;
    GameObject* receiver = FindHitReceiver(hit, probe);
    if (!receiver || Spares(receiver)) return;
    const float d = direct ? 0.0f : glm::length(receiver->transform().position() - centre);
    // Several colliders can lead to one receiver, which then keeps its smallest distance. The
    // touched object was entered first at 0, so finding it again at 3 m leaves it at 0.
    for (auto& t : targets)
      if (t.object.get() == receiver) {
        t.distance = std::min(t.distance, d);
        return;
      }
    targets.push_back({receiver, d});
  };

  addTarget(touched, true);
  for (Collider* c : Physics(w).OverlapSphere(centre, radius)) {
    if (Spares(c->gameObject())) continue;
    addTarget(c->gameObject(), false);
    // insert reports false for a body already seen, so a vehicle with many colliders is pushed
    // once.
    if (RigidBody* body = c->attachedRigidbody(); body && !Spares(body->gameObject()) && seen.insert(body).second)
      bodies.emplace_back(body);
  }

  // Push first: a death caused by the damage below may remove bodies, and its debris takes their motion.
  for (auto& b : bodies)
    if (RigidBody* body = b.get()) body->AddExplosionForce(force, centre, radius, upwardsModifier);

  const float falloff = std::clamp(damageFalloff, 0.0f, 1.0f);
  for (auto& t : targets) {
    GameObject* o = t.object.get();
    if (!o) continue;  // an earlier hit's consequences removed it
    // With damage 100, falloff 0.5 and radius 5, a target 2.5 m away has edge 0.5 and takes 75. An
    // origin beyond the radius, reached through a large collider, is clamped to edge 1 and takes
    // 50.
    const float edge = radius > 0 ? std::clamp(t.distance / radius, 0.0f, 1.0f) : 0.0f;
    const float amount = damage * (1.0f - falloff * edge);
    if (bareHits) {
      DeliverHit(o, static_cast<int>(amount));
    } else {
      DamageRecord record;
      record.amount = amount;
      record.owner = owner;
      DeliverHit(o, record);
    }
  }
  if (GameObject* fx = SpawnEffect(w, explosionEffect, centre, transform().rotation()))
    if (auto* blast = fx->GetComponent<BlastEffect>()) blast->FitTo(radius);
}

void Projectile::LeaveTrail() {
  GameObject* t = trail.get();
  if (!t || t->destroyed()) return;
  float longest = 0;
  for (ParticleEffect* e : t->GetComponentsInChildren<ParticleEffect>()) {
    e->Stop();
    // The detached trail lives as long as its longest effect needs: values of 1.5 and 3 keep it
    // for 3. With no effects below it the delay is 0.
    longest = std::max(longest, e->effect.lifetime.y);
  }
  t->SetParent(nullptr, true);
  world().Destroy(t, longest);
  trail = nullptr;
}

REGISTER_BEHAVIOUR(Projectile,
    Field("damage", &Projectile::damage),
    Field("radius", &Projectile::radius),
    Field("damageFalloff", &Projectile::damageFalloff),
    Field("force", &Projectile::force),
    Field("upwardsModifier", &Projectile::upwardsModifier),
    Field("lifetime", &Projectile::lifetime),
    Field("thrust", &Projectile::thrust),
    Field("bareHits", &Projectile::bareHits),
    Field("explosionEffect", &Projectile::explosionEffect),
    Field("trail", &Projectile::trail),
    Field("owner", &Projectile::owner),
    Op("Explode", &Projectile::Explode))

}  // namespace rb
