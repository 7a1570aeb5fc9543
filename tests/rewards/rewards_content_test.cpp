// The reward content agrees with itself and with the game: every achievement that content reports
// progress to exists, the environment achievements count the levels each environment has, the calendar's
// tiles show what the game credits, and the menu's reward panels are wired.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "frontend/main_menu_sub_manager.h"
#include "platform/achievements/achievements_registry.h"
#include "platform/core/world.h"
#include "platform/daily/daily_reward_calendar.h"
#include "platform/daily/timed_reward_panel.h"
#include "platform/store/store_system.h"
#include "rewards/daily_retention_caller.h"
#include "rewards/level_win_achievements.h"
#include "rewards/watch_video_store.h"

using nlohmann::json;

namespace {

const std::string kContent = std::string(RAMBLAST_SOURCE_DIR) + "/content";

json Read(const std::string& path) { return json::parse(std::ifstream(kContent + "/" + path)); }

// Every string argument bound to "AddProgress" in a content file.
void HeadersIn(const json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("op") && j["op"] == "AddProgress" && j.contains("arg") && j["arg"].is_string())
      out.push_back(j["arg"].get<std::string>());
    for (const auto& [k, v] : j.items()) HeadersIn(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) HeadersIn(v, out);
  }
}

rb::RunOptions GameContent() {
  rb::RunOptions o;
  o.contentDir = kContent;
  return o;
}

// A world on the game's content with a store of its own.
struct GameWorld {
  rb::World world{GameContent()};
  GameWorld() { rb::StoreSystem::Install(world, ""); }
};

TEST(RewardsContent, EveryAchievementThatContentReportsToExists) {
  GameWorld w;
  rb::World& world = w.world;
  auto registry = rb::achievements::AchievementsRegistry::Load(world.content());
  ASSERT_TRUE(registry);
  EXPECT_GE(registry->achievements.size(), 15u);
  std::vector<std::string> headers;
  for (const char* f : {"scenes/GamePlay.json", "scenes/MainMenu.json", "templates/pickups/coin.json",
                        "templates/levels/survival_env1.json", "templates/levels/survival_env2.json",
                        "templates/levels/survival_env3.json"})
    HeadersIn(Read(f), headers);
  // Every enemy class and boss counts toward the kills, and a boss toward its own achievement too.
  int enemies = 0;
  for (const auto& e : std::filesystem::directory_iterator(kContent + "/templates/enemies")) {
    const json t = Read("templates/enemies/" + e.path().filename().string());
    if (t.value("tag", "") != "Enemy") continue;
    ++enemies;
    std::vector<std::string> counted;
    HeadersIn(t, counted);
    EXPECT_NE(std::find(counted.begin(), counted.end(), "First Blood"), counted.end()) << e.path();
    bool boss = false;
    for (const auto& c : t.value("children", json::array())) boss |= c.value("tag", "") == "Boss";
    EXPECT_EQ(std::find(counted.begin(), counted.end(), "Boss Down") != counted.end(), boss) << e.path();
    headers.insert(headers.end(), counted.begin(), counted.end());
  }
  EXPECT_GE(enemies, 4);
  world.LoadSceneNow("GamePlay");
  auto* wins = world.FindObjectOfType<ramblast::LevelWinAchievements>(true);
  ASSERT_TRUE(wins);
  headers.insert(headers.end(), wins->levelsWon.begin(), wins->levelsWon.end());
  headers.insert(headers.end(), wins->environmentFinished.begin(), wins->environmentFinished.end());
  headers.push_back(wins->perfectWin);
  std::set<std::string> reported;
  for (const auto& h : headers) {
    EXPECT_TRUE(registry->FindByHeader(h)) << "no achievement '" << h << "'";
    reported.insert(h);
  }
  for (const auto& a : registry->achievements)
    if (!reported.count(a.header)) ADD_FAILURE() << "nothing in content reports progress to '" << a.header << "'";

  // Each environment's achievement is reached by finishing every level the environment has.
  const json prefabs = Read("assets/PrefabsContainer.json");
  ASSERT_EQ(wins->environmentFinished.size(), 3u);
  for (int env = 0; env < 3; ++env) {
    const auto* a = registry->FindByHeader(wins->environmentFinished[env]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->targetProgress, static_cast<int>(prefabs["ENV_" + std::to_string(env + 1) + "_levels"].size()))
        << a->header;
  }
}

TEST(RewardsContent, TheCalendarShowsWhatTheGameCreditsAndTheMenuIsWired) {
  GameWorld w;
  rb::World& world = w.world;
  world.LoadSceneNow("MainMenu");
  auto* cal = world.FindObjectOfType<rb::daily::DailyRewardCalendar>(true);
  ASSERT_TRUE(cal);
  const char* shown[] = {"5 000", "10 000", "NEW CAR", "15 000", "20 000", "50 000", "20 000"};
  ASSERT_EQ(cal->prizes.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cal->prizes[i].text, shown[i]) << "day " << i + 1;
  EXPECT_TRUE(cal->tileTemplate && cal->tilesParent && cal->claimButton && cal->statusText);
  // The panels the menu shows at start are the calendar's and the timed reward's.
  auto* sub = world.FindObjectOfType<ramblast::MainMenuSubManager>(true);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->dailyRewardMainPanel.get(), cal->gameObject());

  auto* timed = world.FindObjectOfType<rb::daily::TimedRewardPanel>(true);
  ASSERT_TRUE(timed);
  EXPECT_EQ(timed->rewardKey, "Coins");
  EXPECT_EQ(sub->timeRewardMainPanel.get(), timed->gameObject());
  for (const auto& p : timed->prizes)
    EXPECT_NE(p.text.find(std::to_string(p.amount % 1000 == 0 ? p.amount / 1000 : p.amount % 1000)),
              std::string::npos)
        << p.text << " pays " << p.amount;

  // The menu's store panel is opened and closed by the front end over the menu or the garage, so its offers
  // have no panel of their own to return to.
  auto* store = world.FindObjectOfType<ramblast::WatchVideoStore>(true);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->videoStore.get(), world.Find("/Canvas/Store"));
  EXPECT_TRUE(store->erroPanel && store->money);
  EXPECT_FALSE(store->mainPannel);
  EXPECT_EQ(store->numberOfvideo.size(), store->watchVideoReward.size());
  EXPECT_TRUE(world.FindObjectOfType<ramblast::DailyRetentionCaller>(true));

  world.LoadSceneNow("GamePlay");
  auto* levelStore = world.FindObjectOfType<ramblast::WatchVideoStore>(true);
  ASSERT_TRUE(levelStore);
  EXPECT_EQ(levelStore->mainPannel.get(), world.Find("/Canvas/Pause Panel"));
}

}  // namespace
