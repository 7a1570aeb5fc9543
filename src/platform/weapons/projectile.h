#pragma once
// A projectile (a missile, a trap's shell): an object with a rigid body, a collider and this behaviour.
// It explodes when it touches anything solid that is not its owner's (a collision, or a trigger collider of
// its own entering something), or when its flight time runs out. A fast projectile can cross a thin wall
// within one physics step without a contact; every step it also checks the path it flew since the last
// one, and blows up where that path met something solid.
//
// The explosion hurts every object that handles "ApplyDamage" within `radius` (each object once, however
// many colliders it has; the owner's own objects are spared) and pushes every rigid body there away from
// the blast. Damage: `damage` at the centre, lowered linearly toward the edge by `damageFalloff`
// (0: the same everywhere in the radius; 1: nothing left at the edge), measured from the blast to the
// object's origin; the object the projectile touched counts as at the centre. The push: `force` N·s at
// the centre, fading linearly to nothing at the edge, lifted by `upwardsModifier`.
#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"

namespace rb {

class RigidBody;

class Projectile : public Behaviour {
 public:
  float damage = 100;           // "damage" at the centre of the blast
  float radius = 5;             // "radius" of the blast, metres
  float damageFalloff = 0;      // "damageFalloff", 0..1
  float force = 800;            // "force": push at the centre, N·s
  float upwardsModifier = 1;    // "upwardsModifier", metres
  float lifetime = 5;           // "lifetime": explodes after this many game seconds of flight
  float thrust = 0;             // "thrust": acceleration along its forward axis while it flies, m/s²
  bool bareHits = false;        // "bareHits": deliver hits as a whole number with no owner
  TemplateRef explosionEffect;  // "explosionEffect": spawned at the blast (a BlastEffect on it is sized
                                // to `radius`)
  Ref<GameObject> trail;        // "trail": an effect below the projectile that stays behind where it blew
                                // up, stops emitting and fades out (a smoke trail)
  Ref<GameObject> owner;        // "owner": whose shot this is (set by the launcher; may be none)

  // Sends the projectile off: `shooter` is spared by the blast and named as the cause of its hits.
  void Launch(GameObject* shooter, const glm::vec3& velocity);
  // "Explode": blows up where it is now (once); `touched` is the object it hit, if any.
  void Explode() { ExplodeOn(nullptr); }
  void ExplodeOn(GameObject* touched);
  bool exploded() const { return exploded_; }

  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool Spares(const GameObject* o) const;  // part of the owner or of the projectile itself
  void LeaveTrail();
  float flown_ = 0;
  bool exploded_ = false;
  bool hasLast_ = false;
  glm::vec3 last_{0.0f};  // position at the previous step
};

}  // namespace rb
