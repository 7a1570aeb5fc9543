#pragma once
// The pickup feedback on the player's vehicle (on the root of every player vehicle template): the effects
// shown for a moment when a health kit, a nitro charge or ammunition is taken, and the visible gun and
// launcher models, which the ammunition refresh shows while bullets or missiles are held.
//
// Each effect is shown, then hidden 2 s of game time later by a timed routine of this behaviour. An effect
// taken again while its routine still waits gets a second routine; the first one to finish hides it.
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace ramblast {

class PickUpsHandler : public rb::Behaviour {
 public:
  static constexpr float kEffectSeconds = 2.0f;

  rb::Ref<rb::GameObject> healthPickUpEffect;
  rb::Ref<rb::GameObject> NosPIckUpEffect;
  rb::Ref<rb::GameObject> ShootingItemPickUpEffect;
  rb::Ref<rb::GameObject> bulletShooterObject;   // the gun model, shown while bullets are held
  rb::Ref<rb::GameObject> missileShooterObject;  // the launcher model, shown while missiles are held

  void HealthPickedUpEffectTrigger();
  void OilPickUpEffectTrigger();
  void CompanionPickUpEffectTrigger();
  // Waits timeValue seconds of game time, then hides objectToDisable.
  rb::Routine DisableObject(float timeValue, rb::Ref<rb::GameObject> objectToDisable);

 private:
  void ShowFor(const rb::Ref<rb::GameObject>& effect);
};

}  // namespace ramblast
