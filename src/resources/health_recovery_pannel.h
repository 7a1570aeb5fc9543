#pragma once
// The near-death recovery offer, on its panel. Showing the panel stops time, shows the health-kit model and
// counts down from 10 in real seconds (so the 1 % speed behind the offer does not slow it); at 0 the label
// stays "0" and the offer waits for the player. Hiding the panel ends the countdown and hides the model.
//
// The player either watches a rewarded video (reward 5 calls HealthRecoveryCallBack: one kit is added and
// used, a full repair) or declines (CancelHealthFill: the offer closes, and the player dies if the hit points
// are below 0; at exactly 0 the player lives on). With kits stored, the panel also offers a kit, whose use
// closes the offer (PlayerSupplies::RecoverHealth).
#include "platform/core/behaviour.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class HealthRecoveryPannel : public rb::Behaviour {
 public:
  static constexpr int kCountdownSeconds = 10;

  rb::Ref<rb::GameObject> health3DModel;  // shown while the panel is up
  rb::Ref<rb::ui::Text> timerText;        // seconds left
  rb::Ref<rb::GameObject> useKitButton;   // offered while health kits are stored: a kit answers the offer
  int _time = 0;                          // seconds left

  void OnEnable() override;
  void OnDisable() override;

  void HealthRecoveryCallBack();
  void CancelHealthFill();

 private:
  rb::Routine Countdown();
};

}  // namespace ramblast
