// The shots of the weapon controller's launchers: machine-gun rounds are ray casts, missiles are
// projectile objects.
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/weapons/damage.h"
#include "platform/weapons/effects.h"
#include "platform/weapons/projectile.h"
#include "platform/weapons/weapon_controller.h"

namespace rb {

namespace {
bool IsPartOf(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// A direction inside the cone of half-angle `spreadDegrees` around `forward`, uniform over the cone's cap.
glm::vec3 Scatter(const glm::vec3& forward, float spreadDegrees, Random& random) {
  if (spreadDegrees <= 0) return forward;
  const float cosMax = std::cos(glm::radians(spreadDegrees));
  const float cosT = random.Range(cosMax, 1.0f);
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = random.Range(0.0f, glm::two_pi<float>());
  const glm::quat frame = Transform::LookRotation(forward);
  return glm::normalize(frame * glm::vec3(sinT * std::cos(phi), sinT * std::sin(phi), cosT));
}
}  // namespace

void WeaponController::Shoot(Launcher& l) {
  GameObject* muzzle = l.muzzle.get() ? l.muzzle.get() : gameObject();
  if (l.muzzleEffect)
    SpawnEffect(world(), l.muzzleEffect, muzzle->transform().position(), muzzle->transform().rotation(), muzzle);
  if (l.kind == LauncherKind::Missile) ShootProjectile(l, *muzzle);
  else ShootRay(l, *muzzle);
}

// A round flies along the muzzle's forward axis (scattered by the spread) up to the launcher's range and
// stops at the first collider that is not the shooter's own. The tracer always flies, to the hit or to the
// end of the range.
void WeaponController::ShootRay(Launcher& l, GameObject& muzzle) {
  World& w = world();
  GameObject* self = shooter();
  const glm::vec3 origin = muzzle.transform().position();
  const glm::vec3 dir = Scatter(muzzle.transform().forward(), l.spread, w.random());

  std::optional<RaycastHit> hit;
  for (const RaycastHit& h : Physics(w).RaycastAll(origin, dir, l.range))
    if (!IsPartOf(h.gameObject, self) && !IsPartOf(h.gameObject, gameObject())) {
      hit = h;
      break;
    }
  const glm::vec3 end = hit ? hit->point : origin + dir * l.range;

  // Copies: the hit below may run game code that changes this launcher.
  const TemplateRef tracer = l.tracer, impact = l.impactEffect, onTarget = l.hitEffect;
  const float damage = l.damage, push = l.hitImpulse;

  if (GameObject* t = SpawnEffect(w, tracer, origin, Transform::LookRotation(dir)))
    if (auto* streak = t->GetComponent<Tracer>()) streak->FlyTo(end);
  if (!hit) return;

  Ref<GameObject> target(hit->gameObject);
  if (push != 0 && hit->rigidbody) hit->rigidbody->AddForceAtPosition(dir * push, hit->point, ForceMode::Impulse);
  const bool takesDamage = onTarget && FindHitReceiver(hit->gameObject, std::any(DamageRecord{}));
  SpawnEffect(w, takesDamage ? onTarget : impact, hit->point, Transform::LookRotation(hit->normal));
  if (GameObject* o = target.get()) {
    DamageRecord record;
    record.amount = damage;
    record.owner = self;
    DeliverHit(o, record);
  }
}

// A missile leaves the muzzle facing its forward axis, at the launch speed plus the shooter's own velocity.
void WeaponController::ShootProjectile(Launcher& l, GameObject& muzzle) {
  if (!l.projectile) return;
  World& w = world();
  GameObject* self = shooter();
  const glm::vec3 forward = muzzle.transform().forward();
  glm::vec3 velocity = forward * l.launchSpeed;
  if (self)
    if (auto* body = self->GetComponent<RigidBody>()) velocity += body->velocity();
  GameObject* missile = w.Instantiate(*l.projectile, muzzle.transform().position(), muzzle.transform().rotation());
  if (auto* p = missile->GetComponent<Projectile>()) {
    p->Launch(self, velocity);
  } else {
    log::Warn("'{}': projectile template '{}' has no Projectile behaviour", gameObject()->Path(), l.projectile->path());
    if (auto* body = missile->GetComponent<RigidBody>()) body->SetVelocity(velocity);
  }
}

void FieldCodec<LauncherKind, void>::Read(LauncherKind& v, const json& j, LoadContext&) {
  if (!j.is_number_integer() || (j != 0 && j != 1))
    throw FieldError("expected 0 (machine gun) or 1 (missile), got " + j.dump());
  v = static_cast<LauncherKind>(j.get<int>());
}

}  // namespace rb
