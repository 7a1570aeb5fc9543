#pragma once
// The win panel's reward count-up. Each time the panel is shown it writes "0" in its four labels, then
// counts the kill reward, the level reward and their total up on screen, about twenty steps each (a step
// is twice the last frame's game time), pays the total into "Coins" and offers twice the total.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace rb { class World; }

namespace ramblast {

class LevelWinHandler : public rb::Behaviour {
 public:
  int32_t oneEnemiesKillReward = 0;   // coins per kill
  int32_t levelCompleteReward = 0;    // coins for the level
  rb::Ref<rb::ui::Text> killsRewardText;
  rb::Ref<rb::ui::Text> levelCompleteRewardText;
  rb::Ref<rb::ui::Text> totalRewardText;  // its final text is what the doubled-reward video pays again
  rb::Ref<rb::ui::Text> twoXRewardText;
  std::vector<rb::Ref<rb::GameObject>> buttonsToDisable;  // hidden while counting

  void OnEnable() override;

  // A count-up has begun and not yet paid (the result is not settled while one is counting).
  bool counting() const { return counting_; }
  static bool AnyCounting(rb::World& world);
  // The player leaves the panel (next level, retry, menu): what the count-up still owes is shown and paid
  // at once, so leaving early loses nothing; a count-up pays once, never twice.
  void SettleCountUp();
  static void SettleAll(rb::World& world);

 private:
  rb::Routine CountUp();
  rb::detail::WaitAwaiter Step() const;
  // The kills the count-up rewards, read once when it starts counting.
  int Kills();
  // Shows the final values, brings the buttons back and pays the total.
  void Pay();

  bool counting_ = false;
  int kills_ = -1;
  rb::RoutineHandle countUp_;
};

}  // namespace ramblast
