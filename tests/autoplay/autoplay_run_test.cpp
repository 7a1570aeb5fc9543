// Whole-game runs of the built executable with the bot at the controls: every kind of level is played to
// a win with no human (on a pinned seed), and a player who stands still and declines every recovery offer
// loses.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/run_game.h"
#include "support/error_lines.h"

namespace rb::e2e {
namespace {

struct Choice {
  const char* name;
  int mode, environment, level;
  int seed;  // the bot's run is the same for the same seed: one it wins where the level can be won
};

void Store(const std::string& dataDir, const Choice& c) {
  const std::vector<std::pair<std::string, int>> prefs{
      {"SelectedMode", c.mode}, {"SelectedEnvironment", c.environment},
      {"SelectedLevelWRTEnv" + std::to_string(c.environment), c.level}};
  for (const auto& [key, value] : prefs) {
    GameRun r = RunGame({"--data-dir", dataDir, "prefs", "set", key, "int", std::to_string(value)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
}

class AutoplayRun : public ::testing::TestWithParam<Choice> {};

TEST_P(AutoplayRun, BotPlaysTheLevelToAResult) {
  const Choice& c = GetParam();
  const std::string data = TempDir(std::string("autoplay_") + c.name);
  Store(data, c);
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--autoplay", "--until-result", "--seconds", "900",
                       "--seed", std::to_string(c.seed), "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["scene"], "GamePlay");
  EXPECT_EQ(s["mode"], c.mode);
  EXPECT_EQ(s["environment"], c.environment);
  ASSERT_FALSE(s["target"].is_null()) << "no level was built";
  const bool won = s["won"].get<bool>(), failed = s["failed"].get<bool>();
  EXPECT_TRUE(won != failed) << s.dump();
  EXPECT_TRUE(won) << "the bot wins this level with this seed: " << s.dump();
  EXPECT_GE(s["kills"].get<int>(), s["target"].get<int>()) << s.dump();
  EXPECT_LT(s["sim_seconds"].get<double>(), 900.0) << "ran out of time without a result";
  // The groups wake only when the player drives into the level's cut-scene zone, which shows the player.
  EXPECT_GE(s["cut_scenes"]["full_screen_shots"].get<int>(), 1) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayRun, ::testing::Values(
    // (With seed 1 the bot loses the survival level at 7 of 10 kills: a loss is a real outcome there.)
    Choice{"FirstArcadeLevel", 0, 0, 0, 1}, Choice{"ArcadeWithTheBoss", 0, 2, 0, 1}, Choice{"Survival", 1, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The first five arcade levels of every environment (the fifth with its boss) are won by the bot with the
// free first vehicle from a fresh store: what a new player meets can be beaten with what a new player has.
struct FirstLevel {
  int environment, level;
  int seed;  // pinned: the bot's run is the same for the same seed
};

class FirstFiveLevels : public ::testing::TestWithParam<FirstLevel> {};

TEST_P(FirstFiveLevels, TheBotWinsWithTheFirstVehicle) {
  const FirstLevel& c = GetParam();
  const std::string data = TempDir("first_levels_" + std::to_string(c.environment) + "_" + std::to_string(c.level));
  Store(data, {"first", 0, c.environment, c.level, c.seed});
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--autoplay", "--until-result", "--seconds", "900",
                       "--seed", std::to_string(c.seed), "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["vehicle"], 0);
  EXPECT_EQ(s["environment"], c.environment);
  EXPECT_EQ(s["level"], c.level);
  EXPECT_TRUE(s["won"].get<bool>()) << s.dump();
}

std::vector<FirstLevel> FirstLevels() {
  std::vector<FirstLevel> out;
  for (int env = 0; env < 3; ++env)
    for (int level = 0; level < 5; ++level) {
      // On the docks' container lanes seed 1 loses the third level's fight after the ammunition runs out.
      const int seed = env == 2 && level == 4 ? 3 : env == 2 && level == 2 ? 2 : 1;
      out.push_back({env, level, seed});
    }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Arcade, FirstFiveLevels, ::testing::ValuesIn(FirstLevels()), [](const auto& info) {
  return "Environment" + std::to_string(info.param.environment) + "Level" + std::to_string(info.param.level + 1);
});

// What `prefs get` prints for a key, or "" when it was never written.
std::string StoredValue(const std::string& dataDir, const std::string& key) {
  GameRun r = RunGame({"--data-dir", dataDir, "prefs", "get", key});
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A run that ends at the result leaves what a player leaving the result panel would have: the win's
// payout and the panel's count-up paid, and the progress stored, with the summary saying the same.
TEST(AutoplayResult, AWinEndsTheRunOnlyOnceThePayoutAndTheProgressAreStored) {
  const std::string data = TempDir("settled_win");
  Store(data, Choice{"FirstArcadeLevel", 0, 0, 0, 7});
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--autoplay", "--until-result", "--seconds", "900",
                       "--seed", "7", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  ASSERT_TRUE(s.value("won", false)) << s.dump();  // the bot wins this level with this seed
  const int kills = s["kills"].get<int>();
  // The win pays kills x 2000 + 5000; the win panel counts up kills x 100 + 500 (the content's values).
  EXPECT_GE(s["coins"].get<int>(), kills * 2000 + 5000 + kills * 100 + 500) << s.dump();
  EXPECT_EQ(StoredValue(data, "Coins"), std::to_string(s["coins"].get<int>()));
  EXPECT_EQ(StoredValue(data, "UnlockLevelWRTEnv0"), "2");
  EXPECT_EQ(StoredValue(data, "LevelsCompleted"), "1");
}

// On its way to the result the bot drives through the level's cut-scene zone (the player's shot, the
// enemies' shots as they arrive) and through its slow-motion zone, as a player would.
TEST(AutoplayCutScenes, AWholeLevelPassesThroughACutSceneZoneAndASlowMotionZoneAndEndsInAResult) {
  const std::string data = TempDir("cut_scenes");
  Store(data, Choice{"FirstArcadeLevel", 0, 0, 0, 7});
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--autoplay", "--until-result", "--seconds", "900",
                       "--seed", "7", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  EXPECT_TRUE(s.value("won", false) || s.value("failed", false)) << s.dump();
  ASSERT_TRUE(s.contains("cut_scenes")) << s.dump();
  const nlohmann::json& c = s["cut_scenes"];
  EXPECT_GE(c["full_screen_shots"].get<int>(), 1) << "the player's: " << s.dump();
  EXPECT_GE(c["full_screen_shots"].get<int>() + c["inset_shots"].get<int>(), 2) << "and the enemies': " << s.dump();
  EXPECT_GE(c["slow_motion_zones"].get<int>(), 1) << s.dump();
}

// With the same seed the bot replays the same game.
TEST(AutoplayReplay, SameSeedSameResult) {
  auto run = [](const std::string& name) {
    GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--autoplay", "--until-result", "--seconds", "600",
                         "--seed", "7", "--data-dir", TempDir(name)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.Summary();
  };
  const nlohmann::json a = run("replay_a"), b = run("replay_b");
  EXPECT_EQ(a, b);
}

// The enemies wake once the player has driven into the arena: a player who gets that far, then stands
// still and declines every offer, loses.
TEST(IdlePlayer, StandingStillAndDecliningEveryOfferLosesTheLevel) {
  rb::test::ExpectErrorLine("Level Fail Called");
  const std::string data = TempDir("idle");
  const std::string script = data + "/decline.json";
  {
    std::ofstream f(script);
    const char* gas = "\"/Canvas/Vehicle Controls/Gas\"";
    f << "{\"steps\": [{\"time\": 7, \"click\": " << gas << ", \"action\": \"press\"}, {\"time\": 8.5, \"click\": "
      << gas << ", \"action\": \"release\"}";
    for (int i = 11; i <= 400; ++i)
      f << ",{\"time\": " << i << ", \"click\": \"/Canvas/Recover Health Panel/Decline Button\"}";
    f << "]}";
  }
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--until-result", "--seconds", "400", "--script", script,
                       "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  EXPECT_TRUE(s.value("failed", false)) << s.dump();
  EXPECT_FALSE(s.value("won", true));
}

}  // namespace
}  // namespace rb::e2e
