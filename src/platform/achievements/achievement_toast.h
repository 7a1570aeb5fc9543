#pragma once
// The toast that tells the player an achievement has unlocked, in the menu and in play: `panel` shows the
// achievement's header, description and unlocked icon for `showSeconds` of real time (it shows while
// the game is paused or slowed too), with `sound`. Unlocks that come while one shows wait their turn.
#include <deque>
#include <string>

#include "platform/achievements/achievement_definition.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace rb::achievements {

class AchievementToast : public Behaviour {
 public:
  Ref<GameObject> panel;
  Ref<ui::Text> headerText;
  Ref<ui::Text> descriptionText;
  Ref<ui::Image> icon;
  float showSeconds = 3;
  std::string sound = "Claim";

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool showing() const { return panel && panel->activeSelf(); }

 private:
  void Show(const AchievementDefinition& a);

  std::deque<AchievementDefinition> waiting_;
  double shownAt_ = 0;
  int listener_ = 0;
};

}  // namespace rb::achievements
