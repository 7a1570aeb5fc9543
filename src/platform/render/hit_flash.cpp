/*
 * Lights up an object's mesh renderers and fades them back. Flash captures the renderers and sets
 * the countdown, Update lowers it and pushes the new amount to the same renderers, and OnDisable
 * ends it early.
 */
#include "platform/render/hit_flash.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace rb {

HitFlash& HitFlash::On(GameObject& object) {
  if (auto* f = object.GetComponent<HitFlash>()) return *f;
  return *object.AddComponent<HitFlash>();
}

void HitFlash::Flash() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  Apply(0);  // parts hidden or removed since the last flash are let go
  parts_.clear();
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) parts_.emplace_back(r);
  // The floor keeps the countdown above zero even when seconds is 0, and amount() divides by the
  // same floor.
  left_ = std::max(seconds, 1e-3f);
  Apply(amount());
}

float HitFlash::amount() const {
  if (left_ <= 0) return 0;
  // With strength 0.85, seconds 0.12 and 0.06 left, this gives 0.85 * 0.5 = 0.425.
  return std::clamp(strength, 0.0f, 1.0f) * std::clamp(left_ / std::max(seconds, 1e-3f), 0.0f, 1.0f);
}

void HitFlash::Update() {
  if (left_ <= 0) return;
  left_ -= time().unscaledDeltaTime();
  if (left_ <= 0) left_ = 0;
  Apply(amount());
}

void HitFlash::OnDisable() {
  left_ = 0;
  Apply(0);
}

void HitFlash::Apply(float a) {
  for (const auto& part : parts_)
    if (MeshRenderer* r = part.get()) r->flash = a;
}

REGISTER_BEHAVIOUR(HitFlash,
    Field("seconds", &HitFlash::seconds),
    Field("strength", &HitFlash::strength),
    Op("Flash", &HitFlash::Flash))

}  // namespace rb
