#pragma once
// Hit points and what happens when they run out.
//
// Every vehicle (and anything else that can be shot) carries a DamageComponent. Shots, explosions and rams
// reach it by the operation name "ApplyDamage", in one of two forms:
//   - a DamageRecord (amount and the object that caused the hit), the usual form;
//   - a bare whole number (no owner), used by simple hazards.
// A hit goes to the hit object or, if that object handles no "ApplyDamage", to its nearest ancestor that
// does (DeliverHit below), so a shot at a wheel hurts the car the wheel belongs to.
//
// The default handling works on its own: a hit lowers HP; at zero or below the death handling runs once:
// the death effect is spawned, the death hook runs, the debris is spawned, the death event is raised, and
// the dead object is removed at the end of the frame.
//
// The game derives from this class for its own hit handling, repair, damage visuals, warnings, ramming and
// death consequences, overriding the hooks in the protected section, and registers the derived class with
// Extends<rb::DamageComponent>() so that it inherits the fields and operations:
//
//   class VehicleDamage : public rb::DamageComponent {
//    protected:
//     void OnHit(const rb::DamageRecord& hit) override;   // replaces the whole hit handling
//     void OnDying() override;                            // the game's consequences of a death
//   };
//   REGISTER_BEHAVIOUR(VehicleDamage, Extends<rb::DamageComponent>(), Field("maxXp", &VehicleDamage::maxXp));
#include <any>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/game_event.h"
#include "platform/core/object.h"

namespace rb {

class RigidBody;

// One hit: how much, and who caused it (may be none: a ram, a trap).
struct DamageRecord {
  float amount = 0;
  Ref<GameObject> owner;
};

// The operation name every hit is delivered by.
inline constexpr const char* kApplyDamage = "ApplyDamage";

// The object that takes a hit aimed at `hit`: the first of `hit` and its ancestors with a behaviour that
// handles "ApplyDamage" with this argument; nullptr if none does.
GameObject* FindHitReceiver(GameObject* hit, const std::any& arg);
// Delivers a hit to the receiver found above; false if nothing took it.
bool DeliverHit(GameObject* hit, const DamageRecord& record);
bool DeliverHit(GameObject* hit, int amount);

class DamageComponent : public Behaviour {
 public:
  // ---- content fields ----
  float HP = 100;                 // current hit points ("HP"); the authored value is also the maximum
  int hitDamage = 0;              // base damage this vehicle deals when it rams ("hitDamage")
  TemplateRef deathEffect;        // spawned where the object dies ("deathEffect")
  TemplateRef debris;             // spawned after the death hook ("debris"); its bodies take over the
                                  // dead object's velocity
  bool removeOnDeath = true;      // destroy the dead object ("removeOnDeath")
  float removeDelay = 0;          // game seconds between death and removal ("removeDelay")
  GameEvent onDeath;              // raised once per death ("onDeath"); code adds listeners with AddListener
  bool flashOnHit = true;         // a short white flash on every hit that costs hit points ("flashOnHit")

  // ---- runtime state ----
  Ref<GameObject> lastHitter;     // owner named by the last damage-record hit
  Ref<RigidBody> body;            // the object's own rigid body (see ownBody)

  // ---- operations ----
  // "ApplyDamage" in both forms. They hand the hit to OnHit / OnBareHit.
  // A hit that costs hit points flashes the object white for a moment (see flashOnHit).
  void ApplyDamage(const DamageRecord& hit);
  void ApplyDamage(int amount);
  // "Repair": adds `fraction` of the maximum hit points, capped at the maximum.
  void Repair(float fraction) { OnRepair(fraction); }
  // "Die": the death handling. It runs once per life, however many hits or calls arrive after the first
  // death. A new life begins with RestoreHealth, with a repair that lifts HP above 0, or when the component
  // becomes active again with HP above 0.
  void Die();
  // Full hit points again and a new life.
  void RestoreHealth();

  // The rigid body on this object, looked up when first needed; nullptr if it has none.
  RigidBody* ownBody();
  float maxHitPoints() const { return maxHP_; }
  // The maximum is the HP found when the component wakes; code that builds a vehicle may set it again.
  void SetMaxHitPoints(float m) { maxHP_ = m; }
  bool dead() const { return dead_; }

  // The damage component that takes hits aimed at `o`: on it or its nearest ancestor; nullptr if none.
  static DamageComponent* Of(const GameObject* o);

  void Awake() override;
  // A derived class that overrides OnEnable calls this after it has set HP.
  void OnEnable() override;
  void OnCollisionEnter(const Collision& collision) override;

 protected:
  // ---- extension points ----
  // A hit with a damage record. Default: ignored once dead; otherwise lastHitter = owner, then
  // TakeDamage(amount).
  virtual void OnHit(const DamageRecord& hit);
  // A hit with a bare amount. Default: TakeDamage(amount); the last hitter stays as it was.
  virtual void OnBareHit(int amount);
  // Default: HP = min(HP + maximum × fraction, maximum); a repair above 0 starts a new life.
  virtual void OnRepair(float fraction);
  // The death hook: runs inside Die after the death effect has been spawned, before the debris, the death
  // event and the removal. Default: nothing.
  virtual void OnDying() {}
  // Every collision reported to this object (ramming), with the damage component of the other side (on
  // the other collider's object or its nearest ancestor; nullptr for scenery). Default: nothing, so
  // collisions deal no damage unless the game says so.
  virtual void OnRam(const Collision&, DamageComponent* /*other*/) {}

  // The default handling's core, for hooks that want it: ignored once dead; otherwise HP -= amount and the
  // death handling at HP <= 0.
  void TakeDamage(float amount);

 private:
  void FlashIfHurt(float before);
  float maxHP_ = 100;
  bool dead_ = false;
};

}  // namespace rb

RB_STRUCT(rb::DamageRecord, rb::Field("amount", &rb::DamageRecord::amount), rb::Field("owner", &rb::DamageRecord::owner))
