#pragma once
// The timed rewards: a chain of prizes, each ready once its wait has passed (calendar_rules.h), with a
// countdown, a claim button and a panel that shows what was won.
//
// The package pays its own prizes: `amount` added to the store's integer `rewardKey` (read, add, write,
// held at the ends of the 32-bit range), so the panel pays exactly what it shows; with no key it pays
// nothing. Claiming records the claim, pays, calls the game back with the index (daily_callbacks.h),
// plays `claimSound` and shows `claimedPanel`, all in one frame, so the record and the payment reach the
// store together and a claim is never paid twice.
//
// The badge (the countdown and its claim button) can follow a panel: with `shownWith` set it is shown
// exactly while that object is (a menu's main panel, say), so it stays out of the panels opened from there.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace rb::daily {

struct TimedPrize {
  int waitSeconds = 0;  // after the previous claim (or the package's first run, for the first)
  std::string text;     // "500 COINS"
  int amount = 0;       // paid into rewardKey
};

class TimedRewardPanel : public Behaviour {
 public:
  std::vector<TimedPrize> prizes;
  std::string rewardKey;
  Ref<ui::Text> timerText;      // the countdown, or readyText
  Ref<ui::Text> prizeText;      // the prize being waited for
  Ref<ui::Button> claimButton;  // interactable while a prize is ready
  Ref<GameObject> claimedPanel;  // shown after a claim
  Ref<ui::Text> claimedText;    // the prize just won
  Ref<GameObject> badge;        // optional, with shownWith
  Ref<GameObject> shownWith;    // optional
  std::string readyText = "READY!";
  std::string claimSound = "Claim";

  void Start() override;
  void Update() override;

  // ---- operations ----
  void Claim();
  void CloseClaimedPanel();

 private:
  void Refresh();
  void FollowShownWith();
  std::vector<int64_t> Waits() const;
};

}  // namespace rb::daily

RB_STRUCT(rb::daily::TimedPrize, rb::Field("waitSeconds", &rb::daily::TimedPrize::waitSeconds),
          rb::Field("text", &rb::daily::TimedPrize::text), rb::Field("amount", &rb::daily::TimedPrize::amount))
