// The watch-video store: a slot's counter and payout, requirements of 0 and 1, the counter across a
// restart, the dispatch's reward 0, a slot it does not have, the captions, no network, and the store
// stopping the game while it is open.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "level/time_scale_layers.h"
#include "persistence/data_container.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/store_system.h"
#include "platform/ui/graphic.h"
#include "rewards/rewarded_videos.h"
#include "rewards/watch_video_store.h"

using namespace ramblast;

namespace {

// A store panel with one label of each kind per slot, the panel it opens from and its error panel, and
// a rewarded video that always plays to the end and pays out through the dispatch.
struct Store {
  rb::World world;
  rb::KeyValueStore* kv;
  WatchVideoStore* store;
  bool online = true;
  int videos = 0;

  explicit Store(std::vector<int> required, std::vector<int> rewards, const std::string& dir = "") {
    kv = &rb::StoreSystem::Install(world, dir)->store();
    // Both hooks capture this, so the object must stay where it was built, and the destructor
    // clears them before its members go. The video pays out inside the call, so a test can check
    // the coins right after a press without running a frame.
    rewarded_videos::Install([this] { return online; }, [this] {
      ++videos;
      Data_Container::RewardedAdWatched();
    });
    rb::GameObject* main = world.CreateObject("Main Panel");
    rb::GameObject* panel = world.CreateObject("Store");
    panel->SetActive(false);
    store = panel->AddComponent<WatchVideoStore>();
    store->numberOfvideo = required;
    store->watchVideoReward = rewards;
    // Labels are added in slot order, so one index finds a slot's requirement, its reward and its
    // three labels.
    for (size_t i = 0; i < required.size(); ++i) {
      store->watchedVideosCountText.emplace_back(Label(panel, "Watched"));
      store->TotalWatchVideoText.emplace_back(Label(panel, "Required"));
      store->rewardTextWatchVideo.emplace_back(Label(panel, "Reward"));
    }
    store->money = Label(panel, "Money");
    store->videoStore = panel;
    store->mainPannel = main;
    store->erroPanel = world.CreateObject("Error", panel);
    store->erroPanel->SetActive(false);
  }
  ~Store() { rewarded_videos::Install(nullptr, nullptr); }
  rb::ui::Text* Label(rb::GameObject* parent, const std::string& name) {
    return world.CreateObject(name, parent)->AddComponent<rb::ui::Text>();
  }
  void Open() {
    store->BtnClick("BtnWatchVideoPannel");
    world.Frame(1.0 / 60);
  }
  int Coins() const { return kv->GetInt("Coins"); }
  // The count is kept in the key-value store under one key per slot, such as GetWatchVideo0, so it
  // is read here without going through the component.
  int Counter(int slot = 0) const { return kv->GetInt("GetWatchVideo" + std::to_string(slot)); }
  std::string Watched(int slot = 0) const { return store->watchedVideosCountText[slot]->GetText(); }
};

TEST(WatchVideoStore, ASlotOfThreeVideosPaysItsRewardOnTheThirdAndStartsAgain) {
  Store s({3}, {500});
  s.Open();
  // Each row is the counter and the coins after one video. The third brings the count to 3, which
  // pays 500 and puts it back to 0; the fourth is number 1 of a new round and pays nothing.
  const int expected[][2] = {{1, 0}, {2, 0}, {0, 500}, {1, 500}};
  for (const auto& e : expected) {
    s.store->WatchVideoBtnClicked(0);
    EXPECT_EQ(s.Counter(), e[0]);
    EXPECT_EQ(s.Watched(), std::to_string(e[0]));
    EXPECT_EQ(s.Coins(), e[1]);
    EXPECT_EQ(s.store->money->GetText(), std::to_string(e[1]));
  }
  EXPECT_EQ(s.videos, 4);
}

TEST(WatchVideoStore, ARequirementOfZeroOrOnePaysOnEveryVideo) {
  // Two successes pay 2 x 250 = 500 in either case and leave the counter at 0, so a requirement of
  // 0 behaves like 1.
  for (int required : {0, 1}) {
    SCOPED_TRACE(required);
    Store s({required}, {250});
    s.Open();
    s.store->WatchVideoSuccess(0);
    s.store->WatchVideoSuccess(0);
    EXPECT_EQ(s.Coins(), 500);
    EXPECT_EQ(s.Counter(), 0);
  }
}

TEST(WatchVideoStore, TheCounterSurvivesARestart) {
  // The process id keeps test runs side by side out of each other's folder, and clearing it first
  // removes what an interrupted run left behind.
  const auto dir = std::filesystem::temp_directory_path() / ("ramblast-store-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  {
    Store s({3}, {500}, dir.string());
    s.Open();
    s.store->WatchVideoBtnClicked(0);
    s.store->WatchVideoBtnClicked(0);
    s.world.Frame(1.0 / 60);
  }
  {
    // The first store is destroyed at the end of its block, so this one has only the folder to
    // learn from: it finds 2 videos, and one more success makes 3 and pays.
    Store s({3}, {500}, dir.string());
    s.Open();
    EXPECT_EQ(s.Watched(), "2");
    s.store->WatchVideoSuccess(0);
    EXPECT_EQ(s.Coins(), 500);
  }
  std::filesystem::remove_all(dir);
}

TEST(WatchVideoStore, TheCaptionSaysWhatTheSlotPays) {
  Store s({3, 1}, {5, 1000});
  s.Open();
  EXPECT_EQ(s.store->rewardTextWatchVideo[0]->GetText(), "5 Coins");
  EXPECT_EQ(s.store->rewardTextWatchVideo[1]->GetText(), "1000 Coins");
  EXPECT_EQ(s.store->TotalWatchVideoText[0]->GetText(), "3");
  s.store->WatchVideoSuccess(1);
  EXPECT_EQ(s.Coins(), 1000) << "the configured number itself";
}

TEST(WatchVideoStore, ASlotTheStoreDoesNotHaveIsLoggedAndChangesNothing) {
  Store s({3}, {500});
  // With one slot, 1 is the first index past the end, -1 lies before the start and 7 is well
  // beyond. The capture is new in each pass, so each message must come from its own slot.
  for (int slot : {1, -1, 7}) {
    rb::log::Capture log;
    s.store->WatchVideoSuccess(slot);
    EXPECT_TRUE(log.Contains("no offer " + std::to_string(slot)));
  }
  EXPECT_TRUE(s.kv->Entries().empty());
}

TEST(WatchVideoStore, OtherWatchButtonsSelectOtherRewardsNotOtherSlots) {
  Store s({3, 2}, {500, 800});
  s.Open();
  s.store->WatchVideoBtnClicked(1);  // reward 1 of the dispatch: 1000 coins
  // Slot 1 is set to pay 800, so 1000 coins and two untouched counters show that the dispatch paid
  // by reward id, without going through the store's slots.
  EXPECT_EQ(Data_Container::currentRewardedAdId, 1);
  EXPECT_EQ(s.Coins(), 1000);
  EXPECT_EQ(s.Counter(0), 0);
  EXPECT_EQ(s.Counter(1), 0);
}

TEST(WatchVideoStore, RewardZeroWithNoStoreGrantsNothing) {
  rb::World world;
  auto* kv = &rb::StoreSystem::Install(world, "")->store();
  // The id is static and keeps whatever an earlier test left in it, so it is set here.
  Data_Container::currentRewardedAdId = 0;
  Data_Container::RewardedAdWatched();
  EXPECT_TRUE(kv->Entries().empty());
}

TEST(WatchVideoStore, WithoutTheNetworkAWatchButtonShowsTheErrorPanelAndAsksForNoVideo) {
  Store s({3}, {500});
  s.Open();
  s.online = false;
  // A marker that differs from the pressed button's 0: finding 4 afterwards proves that the
  // refused press selected no reward.
  Data_Container::currentRewardedAdId = 4;
  s.store->WatchVideoBtnClicked(0);
  EXPECT_TRUE(s.store->erroPanel->activeSelf());
  EXPECT_EQ(s.videos, 0);
  EXPECT_EQ(Data_Container::currentRewardedAdId, 4);
  s.store->BtnClick("btnErrorOk");
  EXPECT_FALSE(s.store->erroPanel->activeSelf());
  s.store->BtnClick("somethingElse");
}

TEST(WatchVideoStore, OpenStopsTheGameAndCancelLetsItGo) {
  Store s({3}, {500});
  s.Open();
  EXPECT_TRUE(s.store->videoStore->activeSelf());
  EXPECT_FALSE(s.store->mainPannel->activeSelf());
  EXPECT_FLOAT_EQ(s.world.time().timeScale(), 0);
  s.world.timeScales().Hold(time_layer::kResult, 0.3f);  // a result behind the store does not start it
  EXPECT_FLOAT_EQ(s.world.time().timeScale(), 0);
  s.store->BtnClick("btnCancel");
  EXPECT_FALSE(s.store->videoStore->activeSelf());
  EXPECT_TRUE(s.store->mainPannel->activeSelf());
  // With the store's hold of 0 gone, the result's 0.3 takes effect and not the normal 1: closing
  // releases the store's own layer and leaves the other in place.
  EXPECT_FLOAT_EQ(s.world.time().timeScale(), 0.3f);
}

TEST(WatchVideoStore, TheCoinLabelFollowsPayoutsMadeElsewhere) {
  Store s({3}, {500});
  s.Open();
  // Written without the component, so the label can show 4321 only by reading the balance again
  // during the frame.
  s.kv->SetInt("Coins", 4321);
  s.world.Frame(1.0 / 60);
  EXPECT_EQ(s.store->money->GetText(), "4321");
}

}  // namespace
