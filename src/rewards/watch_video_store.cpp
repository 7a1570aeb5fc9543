/*
 * Runs a store where watched videos add up to coin payouts. A press checks the network, records
 * the reward id and requests a video; the payout returns through the grant registered here, which
 * ends in WatchVideoSuccess. Counters and coins live in GameDataWatchVideoStore and the labels
 * only mirror them, so each change is stored first and shown after.
 */
#include "rewards/watch_video_store.h"

#include "level/time_scale_layers.h"
#include "persistence/data_container.h"
#include "persistence/game_data_watch_video_store.h"
#include "persistence/pref_keys.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "rewards/rewarded_videos.h"

namespace ramblast {

namespace {
// A missing or unset label is skipped, so the label lists may be shorter than the offer lists.
void Show(const std::vector<rb::Ref<rb::ui::Text>>& labels, size_t i, const std::string& text) {
  if (i < labels.size() && labels[i]) labels[i]->SetText(text);
}

constexpr int kStoreRewardId = 0;

// Reward 0 of the dispatch: a video watched for the store advances its first slot.
[[maybe_unused]] const bool registered = Data_Container::SetRewardGrant(kStoreRewardId, [] {
  // The store is looked up when the grant runs, not captured, because this is registered before
  // any scene exists. With no world or no store, neither counter nor coins change.
  rb::World* world = rb::World::Current();
  if (auto* store = world ? world->FindObjectOfType<WatchVideoStore>(true) : nullptr) store->WatchVideoSuccess(0);
});
}  // namespace

std::string WatchVideoStore::RewardCaption(int coins) { return std::to_string(coins) + " Coins"; }

void WatchVideoStore::Start() {
  rewarded_videos::IsNetworkReachable();  // starts a check, so a press a moment later has its answer
  for (size_t i = 0; i < watchedVideosCountText.size(); ++i)
    Show(watchedVideosCountText, i, std::to_string(GameDataWatchVideoStore::GetWatchedVideo(static_cast<int>(i))));
  ShowMoney();
  for (size_t i = 0; i < numberOfvideo.size(); ++i) Show(TotalWatchVideoText, i, std::to_string(numberOfvideo[i]));
  for (size_t i = 0; i < watchVideoReward.size(); ++i) Show(rewardTextWatchVideo, i, RewardCaption(watchVideoReward[i]));
}

// Refreshing every frame also picks up coins changed outside the store.
void WatchVideoStore::Update() { ShowMoney(); }

void WatchVideoStore::ShowMoney() {
  if (money) money->SetText(std::to_string(GameDataWatchVideoStore::GetCoins()));
}

// Only this path reports a missing network with the error panel; ShowRewardedAd, which content can
// call directly, repeats the check and returns silently.
void WatchVideoStore::WatchVideoBtnClicked(int value) {
  if (rewarded_videos::IsNetworkReachable()) ShowRewardedAd(value);
  else if (erroPanel) erroPanel->SetActive(true);
}

void WatchVideoStore::ShowRewardedAd(int rewardedAdId) {
  if (!rewarded_videos::IsNetworkReachable()) return;
  // Set before the request, so the id is in place even if the video's result arrives during the
  // call.
  Data_Container::currentRewardedAdId = rewardedAdId;
  rewarded_videos::ShowRewardedAd();
}

// Names are matched exactly and an unknown one does nothing. Opening and cancelling must use the
// same time layer, or the hold at 0 would outlast the store. Closing the error panel leaves that
// hold alone.
void WatchVideoStore::BtnClick(std::string name) {
  if (name == "BtnWatchVideoPannel") {
    world().timeScales().Hold(time_layer::kStore, 0);
    if (videoStore) videoStore->SetActive(true);
    if (mainPannel) mainPannel->SetActive(false);
    ShowMoney();
  } else if (name == "btnCancel") {
    world().timeScales().Release(time_layer::kStore);
    if (videoStore) videoStore->SetActive(false);
    if (mainPannel) mainPannel->SetActive(true);
  } else if (name == "btnErrorOk") {
    if (erroPanel) erroPanel->SetActive(false);
  }
}

// With a goal of 3 videos and a reward of 500, a stored count of 1 becomes 2 and pays nothing; the
// next video makes it 3, adds 500 coins and puts the count back to 0. A goal of 1 pays for every
// video.
void WatchVideoStore::WatchVideoSuccess(int videoNo) {
  // An offer needs an entry in both lists: with 3 goals and 2 rewards, only offers 0 and 1 exist.
  if (videoNo < 0 || static_cast<size_t>(videoNo) >= numberOfvideo.size() ||
      static_cast<size_t>(videoNo) >= watchVideoReward.size()) {
    rb::log::Warn("watch-video store: no offer {} (the store has {}); the video counts for nothing", videoNo,
                  std::min(numberOfvideo.size(), watchVideoReward.size()));
    return;
  }
  int counter = AddCounter(GameDataWatchVideoStore::GetWatchedVideo(videoNo), 1);
  GameDataWatchVideoStore::SetWatchedVideo(videoNo, counter);
  if (counter >= numberOfvideo[videoNo]) {
    GameDataWatchVideoStore::SetCoins(AddCounter(GameDataWatchVideoStore::GetCoins(), watchVideoReward[videoNo]));
    counter = 0;
    GameDataWatchVideoStore::SetWatchedVideo(videoNo, counter);
  }
  // The label shows the count after any reset, so a completed offer reads 0 and not its goal.
  Show(watchedVideosCountText, videoNo, std::to_string(counter));
  ShowMoney();
}

}  // namespace ramblast

using ramblast::WatchVideoStore;
REGISTER_BEHAVIOUR(WatchVideoStore,
    Field("numberOfvideo", &WatchVideoStore::numberOfvideo),
    Field("watchVideoReward", &WatchVideoStore::watchVideoReward),
    Field("watchedVideosCountText", &WatchVideoStore::watchedVideosCountText),
    Field("TotalWatchVideoText", &WatchVideoStore::TotalWatchVideoText),
    Field("rewardTextWatchVideo", &WatchVideoStore::rewardTextWatchVideo),
    Field("money", &WatchVideoStore::money),
    Field("videoStore", &WatchVideoStore::videoStore),
    Field("mainPannel", &WatchVideoStore::mainPannel),
    Field("erroPanel", &WatchVideoStore::erroPanel),
    Op("WatchVideoBtnClicked", &WatchVideoStore::WatchVideoBtnClicked),
    Op("ShowRewardedAd", &WatchVideoStore::ShowRewardedAd),
    Op("BtnClick", &WatchVideoStore::BtnClick),
    Op("WatchVideoSuccess", &WatchVideoStore::WatchVideoSuccess))
