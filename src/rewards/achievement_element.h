#pragma once
// One row of the achievements list: its claim button and its two stored flags ("isUnlocked" + id and
// "isAchievementClaimed" + id). The achievements package sets the identifier and fills the labels; the
// row shows its claim button exactly while the achievement is unlocked and not yet claimed.
#include <string>

#include "platform/achievements/achievement_row.h"
#include "platform/animation/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace ramblast {

class AchievementElement : public rb::Behaviour, public rb::achievements::AchievementRow {
 public:
  std::string animatorTriggerFadeAnimationName = "Fade";
  bool playAnimationInStart = false;
  rb::Ref<rb::Animator> animator;
  int achievementID = 0;
  rb::Ref<rb::ui::Text> header;
  rb::Ref<rb::ui::Text> state;
  rb::Ref<rb::ui::Text> rewardText;
  rb::Ref<rb::ui::Image> icon;
  rb::Ref<rb::ui::Slider> progressBar;
  rb::Ref<rb::ui::Button> claimButton;

  void Start() override;
  void OnEnable() override;

  void SetAnimationState(bool value) override { playAnimationInStart = value; }
  void SetAchievementID(int id) override { achievementID = id; }
  int GetAchievementID() const { return achievementID; }
  void Fade();
  bool isUnlocked() const;
  void SetIsUnlocked(bool value);
  bool isClaimed() const;
  void SetIsClaimed(bool value);
  void OnAchivementClaimed();

  rb::ui::Text* HeaderLabel() override { return header.get(); }
  rb::ui::Text* StateLabel() override { return state.get(); }
  rb::ui::Text* RewardLabel() override { return rewardText.get(); }
  rb::ui::Image* IconImage() override { return icon.get(); }
  rb::ui::Slider* ProgressBar() override { return progressBar.get(); }
  rb::ui::Button* ClaimButton() override { return claimButton.get(); }
};

}  // namespace ramblast
