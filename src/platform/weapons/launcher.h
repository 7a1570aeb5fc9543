#pragma once
// A launcher: one gun or missile rack of a weapon controller, with its firing rhythm and its ammunition.
//
// Ammunition: `roundsInClip` rounds are ready; when a shot empties the clip and a spare clip is left, the
// launcher reloads for `reloadTime` game seconds (`isReloading`) and then holds a full clip of `clipSize`
// rounds, one spare clip fewer. A launcher fires at most once per `fireInterval`: after a shot at game time t
// it may not fire again before `nextFireTime` = t + `fireInterval`.
#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace rb {

enum class LauncherKind : int { MachineGun = 0, Missile = 1 };

struct Launcher {
  // ---- rhythm and ammunition (content and runtime) ----
  LauncherKind kind = LauncherKind::MachineGun;  // "kind": 0 machine gun, 1 missile
  float fireInterval = 0.1f;   // "fireInterval", game seconds between shots
  double nextFireTime = 0;     // "nextFireTime", game time before which it may not fire again
  bool isReloading = false;    // "isReloading"
  int roundsInClip = 20;       // "roundsInClip", rounds in the current clip
  int clipSize = 20;           // "clipSize", at least 1
  int spareClips = 0;          // "spareClips", full clips besides the current one
  float reloadTime = 1;        // "reloadTime", game seconds

  // ---- how it shoots ----
  Ref<GameObject> muzzle;      // "muzzle": where shots leave, along its forward axis (default: the controller)
  // Machine gun: a ray shot.
  float damage = 10;           // "damage" of one round
  float range = 200;           // "range" in metres
  float spread = 0;            // "spread": half-angle in degrees of the cone shots scatter in
  float hitImpulse = 0;        // "hitImpulse": push given to a body a round hits (N·s)
  TemplateRef tracer;          // "tracer": streak spawned at the muzzle, facing the shot (a Tracer flies it)
  TemplateRef impactEffect;    // "impactEffect": spawned where a round hits, facing away from the surface
  TemplateRef hitEffect;       // "hitEffect": instead of the impact where a round hits something that takes
                               // damage (a vehicle, a barrel); the impact effect when not set
  // Missile: a projectile object.
  TemplateRef projectile;      // "projectile": template with a rigid body, a collider and a Projectile
  float launchSpeed = 40;      // "launchSpeed" in metres per second, added to the shooter's own velocity
  // Both.
  TemplateRef muzzleEffect;    // "muzzleEffect": spawned at the muzzle, attached to it

  // ---- runtime only ----
  double reloadEndTime = 0;    // game time at which the running reload completes
};

namespace detail {
// A content field with a check on its value; the message says what a good value is.
template <class S, class M, class Pred>
FieldSpec<S> CheckedField(std::string name, M S::*member, Pred ok, std::string rule) {
  FieldSpec<S> f = Field(std::move(name), member);
  auto read = f.read;
  f.read = [read, member, ok, rule](S& s, const json& j, LoadContext& ctx) {
    read(s, j, ctx);
    if (!ok(s.*member)) throw FieldError(rule + ", got " + JsonText(j));
  };
  return f;
}
}  // namespace detail

template <>
struct FieldCodec<LauncherKind, void> {
  static void Read(LauncherKind& v, const json& j, LoadContext&);  // shots.cpp
};

}  // namespace rb

RB_STRUCT(rb::Launcher,
    rb::Field("kind", &rb::Launcher::kind),
    rb::detail::CheckedField("fireInterval", &rb::Launcher::fireInterval, [](float v) { return v >= 0; },
                             "expected a fire interval of 0 or more seconds"),
    rb::Field("nextFireTime", &rb::Launcher::nextFireTime),
    rb::Field("isReloading", &rb::Launcher::isReloading),
    rb::detail::CheckedField("roundsInClip", &rb::Launcher::roundsInClip, [](int v) { return v >= 0; },
                             "expected 0 or more rounds"),
    rb::detail::CheckedField("clipSize", &rb::Launcher::clipSize, [](int v) { return v >= 1; },
                             "a clip holds at least 1 round"),
    rb::detail::CheckedField("spareClips", &rb::Launcher::spareClips, [](int v) { return v >= 0; },
                             "expected 0 or more spare clips"),
    rb::detail::CheckedField("reloadTime", &rb::Launcher::reloadTime, [](float v) { return v >= 0; },
                             "expected a reload time of 0 or more seconds"),
    rb::Field("muzzle", &rb::Launcher::muzzle),
    rb::Field("damage", &rb::Launcher::damage),
    rb::detail::CheckedField("range", &rb::Launcher::range, [](float v) { return v > 0; },
                             "expected a range above 0 metres"),
    rb::detail::CheckedField("spread", &rb::Launcher::spread, [](float v) { return v >= 0 && v < 90; },
                             "expected a spread from 0 to below 90 degrees"),
    rb::Field("hitImpulse", &rb::Launcher::hitImpulse),
    rb::Field("tracer", &rb::Launcher::tracer),
    rb::Field("impactEffect", &rb::Launcher::impactEffect),
    rb::Field("hitEffect", &rb::Launcher::hitEffect),
    rb::Field("projectile", &rb::Launcher::projectile),
    rb::Field("launchSpeed", &rb::Launcher::launchSpeed),
    rb::Field("muzzleEffect", &rb::Launcher::muzzleEffect))
