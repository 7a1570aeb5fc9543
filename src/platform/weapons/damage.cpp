/*
 * Routes hits to an object that handles them, keeps its hit points and runs its death once per
 * life. A delivered hit climbs the parents to a receiver, enters ApplyDamage, passes through the
 * overridable OnHit or OnBareHit to TakeDamage, and reaches Die when HP runs out. The dead_ flag
 * joins these paths: it stops default damage and a second death until a repair, a restore or a
 * re-enable clears it.
 */
#include "platform/weapons/damage.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/hit_flash.h"
#include "platform/weapons/effects.h"

namespace rb {

// The argument takes part in the lookup, so a record and a bare number aimed at the same object
// can end at different receivers.
GameObject* FindHitReceiver(GameObject* hit, const std::any& arg) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (o->destroyed()) continue;
    for (const auto& b : o->behaviours()) {
      if (b->destroyed()) continue;
      const TypeInfo* t = b->typeInfo();
      if (t && t->FindOp(kApplyDamage, &arg)) return o;
    }
  }
  return nullptr;
}

namespace {
bool Deliver(GameObject* hit, const std::any& arg) {
  GameObject* receiver = FindHitReceiver(hit, arg);
  return receiver && receiver->SendMessage(kApplyDamage, arg);
}
}  // namespace

bool DeliverHit(GameObject* hit, const DamageRecord& record) { return Deliver(hit, std::any(record)); }
bool DeliverHit(GameObject* hit, int amount) { return Deliver(hit, std::any(amount)); }

DamageComponent* DamageComponent::Of(const GameObject* o) {
  for (; o; o = o->parent())
    if (auto* d = o->GetComponent<DamageComponent>()) return d;
  return nullptr;
}

void DamageComponent::ApplyDamage(const DamageRecord& hit) {
  // HP is saved first because an overridden hook may change it in its own way; the flash depends
  // on the actual loss, not on the amount sent.
  const float before = HP;
  OnHit(hit);
  FlashIfHurt(before);
}

void DamageComponent::ApplyDamage(int amount) {
  const float before = HP;
  OnBareHit(amount);
  FlashIfHurt(before);
}

// The hit handling may have destroyed or hidden the object (a death); a flash then has nothing to show.
void DamageComponent::FlashIfHurt(float before) {
  if (!flashOnHit || !(HP < before) || destroyed()) return;
  GameObject* go = gameObject();
  if (go && !go->destroyed() && go->activeInHierarchy()) HitFlash::On(*go).Flash();
}

void DamageComponent::Awake() {
  maxHP_ = HP;
  body = GetComponent<RigidBody>();
}

void DamageComponent::OnEnable() {
  if (HP > 0) dead_ = false;
}

// An empty reference is looked up again, so a body added after Awake is still found.
RigidBody* DamageComponent::ownBody() {
  if (!body) body = GetComponent<RigidBody>();
  return body.get();
}

void DamageComponent::OnCollisionEnter(const Collision& collision) {
  OnRam(collision, Of(collision.gameObject));
}

void DamageComponent::TakeDamage(float amount) {
  if (dead_) return;
  // HP is not clamped at zero: 30 less a hit of 45 leaves -15, and later repairs count from there.
  HP -= amount;
  if (HP <= 0) Die();
}

void DamageComponent::OnHit(const DamageRecord& hit) {
  // Checked before the owner is stored, so hits on a dead object do not replace the last hitter.
  if (dead_) return;
  lastHitter = hit.owner;
  TakeDamage(hit.amount);
}

void DamageComponent::OnBareHit(int amount) { TakeDamage(static_cast<float>(amount)); }

void DamageComponent::OnRepair(float fraction) {
  // With a maximum of 100, repairing 0.5 from -15 gives 35 and a new life; repairing 0.1 gives -5
  // and the object stays dead.
  HP = std::min(HP + maxHP_ * fraction, maxHP_);
  if (HP > 0) dead_ = false;
}

void DamageComponent::RestoreHealth() {
  HP = maxHP_;
  dead_ = false;
}

// Order of a death: death effect, the game's hook, debris, the death event, removal. The hook or a listener
// may have destroyed the object already; the event is still raised (its listeners count the death), and the
// memory of a destroyed object lasts until the end of the frame.
void DamageComponent::Die() {
  if (dead_) return;
  // Set before any effect, hook or listener runs, so damage they cause in turn cannot start a
  // second death.
  dead_ = true;
  Ref<DamageComponent> self(this);
  World& w = world();
  GameObject* go = gameObject();
  // Pose and velocities are copied before the hook, which may move, stop or destroy the object the
  // debris takes them from.
  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  RigidBody* own = ownBody();
  const glm::vec3 velocity = own ? own->velocity() : glm::vec3(0.0f);
  const glm::vec3 spin = own ? own->angularVelocity() : glm::vec3(0.0f);

  if (deathEffect) SpawnEffect(w, deathEffect, position, rotation);
  OnDying();

  if (debris) {
    if (GameObject* pieces = SpawnEffect(w, debris, position, rotation))
      for (RigidBody* piece : pieces->GetComponentsInChildren<RigidBody>(true)) {
        piece->SetVelocity(velocity);
        piece->SetAngularVelocity(spin);
      }
  }
  onDeath.Invoke();
  if (self && removeOnDeath && !go->destroyed()) w.Destroy(go, removeDelay);
}

REGISTER_BEHAVIOUR(DamageComponent,
    Field("HP", &DamageComponent::HP),
    Field("hitDamage", &DamageComponent::hitDamage),
    Field("deathEffect", &DamageComponent::deathEffect),
    Field("debris", &DamageComponent::debris),
    Field("removeOnDeath", &DamageComponent::removeOnDeath),
    Field("removeDelay", &DamageComponent::removeDelay),
    Field("onDeath", &DamageComponent::onDeath),
    Field("flashOnHit", &DamageComponent::flashOnHit),
    Op("ApplyDamage", static_cast<void (DamageComponent::*)(const DamageRecord&)>(&DamageComponent::ApplyDamage)),
    Op("ApplyDamage", static_cast<void (DamageComponent::*)(int)>(&DamageComponent::ApplyDamage)),
    Op("Repair", &DamageComponent::Repair),
    Op("Die", &DamageComponent::Die),
    Op("RestoreHealth", &DamageComponent::RestoreHealth))

}  // namespace rb
