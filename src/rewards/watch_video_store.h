#pragma once
// The watch-video store: offers (slots) that each pay coins once enough rewarded videos have been
// watched. The progress of each slot is stored ("GetWatchVideo" + slot), so it survives restarts. Opening
// the store stops the game (a request of the store's own on the time scale); closing it lets go.
//
// Only slot 0 advances: the reward dispatch calls WatchVideoSuccess(0) for reward identifier 0. The
// caption of a slot says what it pays, as a plain number ("500 Coins"), so it never promises more.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace ramblast {

class WatchVideoStore : public rb::Behaviour {
 public:
  std::vector<int> numberOfvideo;      // videos required per slot
  std::vector<int> watchVideoReward;   // coins paid per slot
  std::vector<rb::Ref<rb::ui::Text>> watchedVideosCountText;
  std::vector<rb::Ref<rb::ui::Text>> TotalWatchVideoText;
  std::vector<rb::Ref<rb::ui::Text>> rewardTextWatchVideo;
  rb::Ref<rb::ui::Text> money;
  rb::Ref<rb::GameObject> videoStore;
  rb::Ref<rb::GameObject> mainPannel;
  rb::Ref<rb::GameObject> erroPanel;

  void Start() override;
  void Update() override;

  // ---- operations (the store's buttons) ----
  void WatchVideoBtnClicked(int value);
  void ShowRewardedAd(int rewardedAdId);
  void BtnClick(std::string name);
  // The reward dispatch, for reward identifier 0. A slot the store does not have is logged and ignored.
  void WatchVideoSuccess(int videoNo);

  // "500 Coins": what slot `i` pays.
  static std::string RewardCaption(int coins);

 private:
  void ShowMoney();
};

}  // namespace ramblast
