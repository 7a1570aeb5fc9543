/*
 * Shows a shared health value as the fill of an image and lets a pickup refill it. Start claims
 * the shared image and sets the value to full, Update writes the ratio each frame, and NOSTrigger
 * sets the value directly, so it needs no reference to a bar.
 */
#include "resources/health_bar.h"

#include "level/sounds.h"
#include "persistence/player_prefs_handler.h"
#include "platform/core/class_wide.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace ramblast {

namespace {
// The bar is class-wide: each World starts with none and an empty health.
[[maybe_unused]] const bool reset =
    rb::ResetValueWithWorld(HealthBarScript::health) && rb::ResetValueWithWorld(HealthBarScript::healthBar);
}  // namespace

void HealthBarScript::Start() {
  healthBar = GetComponent<rb::ui::Image>();
  health = maxHealth;
}

void HealthBarScript::Update() {
  // The fill is a fraction: health 50 of 200 gives 0.25. A maximum of 0 is skipped to avoid
  // dividing by it.
  if (rb::ui::Image* bar = healthBar.get(); bar && maxHealth != 0) bar->SetFillAmount(health / maxHealth);
}

void NOSTrigger::OnTriggerEnter(rb::Collider& other) {
  if (!other.gameObject()->CompareTag(PlayerPrefsHandler::playerTag)) return;
  PlaySfx("NOs");
  HealthBarScript::health = 100;
  if (auto* mesh = GetComponent<rb::MeshRenderer>()) mesh->SetEnabled(false);
  world().Destroy(gameObject(), kRemoveAfter);
}

}  // namespace ramblast

using ramblast::HealthBarScript;
using ramblast::NOSTrigger;
REGISTER_BEHAVIOUR(HealthBarScript, Field("maxHealth", &HealthBarScript::maxHealth))
REGISTER_BEHAVIOUR(NOSTrigger)
