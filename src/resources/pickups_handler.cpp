/*
 * Shows a pickup effect and hides it again after a delay. The three public triggers differ only in
 * the effect they hand to ShowFor, which switches it on and starts the routine that switches it
 * off.
 */
#include "resources/pickups_handler.h"

#include "platform/core/registry.h"

namespace ramblast {

void PickUpsHandler::HealthPickedUpEffectTrigger() { ShowFor(healthPickUpEffect); }
void PickUpsHandler::OilPickUpEffectTrigger() { ShowFor(NosPIckUpEffect); }
void PickUpsHandler::CompanionPickUpEffectTrigger() { ShowFor(ShootingItemPickUpEffect); }

void PickUpsHandler::ShowFor(const rb::Ref<rb::GameObject>& effect) {
  if (effect) effect->SetActive(true);
  // A second pickup 1.5 s after the first is hidden by the first routine, so it shows for only 0.5
  // s.
  StartRoutine(DisableObject(kEffectSeconds, effect));
}

// The reference is taken by value because the routine outlives the call that started it.
rb::Routine PickUpsHandler::DisableObject(float timeValue, rb::Ref<rb::GameObject> objectToDisable) {
  co_await rb::WaitForSeconds(timeValue);
  // Resolved only after the wait, since the object may be gone by then.
  if (rb::GameObject* o = objectToDisable.get()) o->SetActive(false);
}

}  // namespace ramblast

using ramblast::PickUpsHandler;
REGISTER_BEHAVIOUR(PickUpsHandler,
    Field("healthPickUpEffect", &PickUpsHandler::healthPickUpEffect),
    Field("NosPIckUpEffect", &PickUpsHandler::NosPIckUpEffect),
    Field("ShootingItemPickUpEffect", &PickUpsHandler::ShootingItemPickUpEffect),
    Field("bulletShooterObject", &PickUpsHandler::bulletShooterObject),
    Field("missileShooterObject", &PickUpsHandler::missileShooterObject),
    Op("HealthPickedUpEffectTrigger", &PickUpsHandler::HealthPickedUpEffectTrigger),
    Op("OilPickUpEffectTrigger", &PickUpsHandler::OilPickUpEffectTrigger),
    Op("CompanionPickUpEffectTrigger", &PickUpsHandler::CompanionPickUpEffectTrigger))
