/*
 * Ties a row's claim button to two flags stored per achievement identifier. Neither flag is
 * cached: every query reads the preference under the current achievementID, so the identifier has
 * to be set before the row is enabled or it answers for another achievement. Enabling the row
 * decides whether the button shows, and a press stores the claim and hides it.
 */
#include "rewards/achievement_element.h"

#include "persistence/pref_keys.h"
#include "platform/core/registry.h"

namespace ramblast {

void AchievementElement::Start() {
  if (playAnimationInStart) Fade();
  if (claimButton) claimButton->onClick.AddListener([this] { OnAchivementClaimed(); });
}

// A flag or identifier changed while the row is already enabled does not bring the button up until
// the next enable.
void AchievementElement::OnEnable() {
  if (claimButton) claimButton->gameObject()->SetActive(isUnlocked() && !isClaimed());
}

// An empty trigger name turns the animation off. Otherwise the animator is looked up on this
// object at each call, replacing whatever the content field held.
void AchievementElement::Fade() {
  if (animatorTriggerFadeAnimationName.empty()) return;
  animator = GetComponent<rb::Animator>();
  if (animator) animator->SetTrigger(animatorTriggerFadeAnimationName);
}

bool AchievementElement::isUnlocked() const { return GetIntPref(prefkey::isUnlocked, achievementID) != 0; }
void AchievementElement::SetIsUnlocked(bool value) { SetIntPref(prefkey::isUnlocked, achievementID, value ? 1 : 0); }
bool AchievementElement::isClaimed() const { return GetIntPref(prefkey::isAchievementClaimed, achievementID) != 0; }
void AchievementElement::SetIsClaimed(bool value) {
  SetIntPref(prefkey::isAchievementClaimed, achievementID, value ? 1 : 0);
}

// A repeated call writes nothing, but still hides the button.
void AchievementElement::OnAchivementClaimed() {
  if (!isClaimed()) SetIsClaimed(true);
  if (claimButton) claimButton->gameObject()->SetActive(false);
}

}  // namespace ramblast

using ramblast::AchievementElement;
REGISTER_BEHAVIOUR(AchievementElement,
    Field("animatorTriggerFadeAnimationName", &AchievementElement::animatorTriggerFadeAnimationName),
    Field("playAnimationInStart", &AchievementElement::playAnimationInStart),
    Field("animator", &AchievementElement::animator),
    Field("achievementID", &AchievementElement::achievementID),
    Field("header", &AchievementElement::header),
    Field("state", &AchievementElement::state),
    Field("rewardText", &AchievementElement::rewardText),
    Field("icon", &AchievementElement::icon),
    Field("progressBar", &AchievementElement::progressBar),
    Field("claimButton", &AchievementElement::claimButton),
    Op("SetAnimationState", &AchievementElement::SetAnimationState),
    Op("SetAchievementID", &AchievementElement::SetAchievementID),
    Op("Fade", &AchievementElement::Fade),
    Op("OnAchivementClaimed", &AchievementElement::OnAchivementClaimed))
