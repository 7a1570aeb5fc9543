#pragma once
// The menu's reward and privacy panels: before the first frame it shows the daily-reward and timed-reward
// panels and the main menu; the privacy policy's answer is kept in the store ("PrivacyPolicyAccepted":
// 1 accepted, 0 declined) for the ads to pass on as the player's consent.
//
// The newest instance wins: a later one destroys the older one's object and takes its place.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/singleton.h"

namespace ramblast {

class MainMenuSubManager : public rb::Behaviour, public rb::Singleton<MainMenuSubManager> {
 public:
  static inline const std::string kConsentKey = "PrivacyPolicyAccepted";

  rb::Ref<rb::GameObject> timeRewardMainPanel;
  rb::Ref<rb::GameObject> timeRewardChildPanel;  // the rewards panels' own business; not touched here
  rb::Ref<rb::GameObject> dailyRewardMainPanel;
  rb::Ref<rb::GameObject> mainMenuPanel;

  void Awake() override;
  void Start() override;

  void AcceptPrivacyPolicy();
  void DeclinedPrivacyPolicy();
  void QuitGameOnDeclinedPrivacyPolicy();
  void Restart();
};

}  // namespace ramblast
