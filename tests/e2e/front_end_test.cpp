// The front end end to end, with the built game: a script clicks through the real menu (buy the second
// vehicle, arcade, the first environment and level, play) and the level spawns the vehicle bought; and the
// bot plays a whole run from the menu to a result in one command.
#include <fstream>

#include <gtest/gtest.h>

#include "run_game.h"
#include "support/error_lines.h"

using namespace rb::e2e;

namespace {

std::string Stored(const std::string& dataDir, const std::string& key) {
  GameRun r = RunGame({"--data-dir", dataDir, "prefs", "get", key});
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The second vehicle's price, as the vehicle roster sets it for the showroom.
int SecondVehiclePrice() {
  std::ifstream in(std::string(RAMBLAST_SOURCE_DIR) + "/content/vehicles/VehicleRoster.json");
  return nlohmann::json::parse(in).at("vehicles").at(1).at("price").get<int>();
}

TEST(FrontEnd, AScriptBuysTheSecondVehicleAndTheLevelSpawnsIt) {
  const std::string data = TempDir("front_script");
  const int price = SecondVehiclePrice();
  ASSERT_GT(price, 0);
  ASSERT_EQ(RunGame({"--data-dir", data, "prefs", "set", "Coins", "int", std::to_string(price + 3000)}).exitCode, 0);
  const std::string script = data + "/menu.json";
  std::ofstream(script) << R"([
    {"frame": 5, "click": "/Canvas/Daily Reward Panel/Card/Close Button"},
    {"frame": 10, "click": "/Canvas/Main Menu/Play Button"},
    {"frame": 20, "click": "/Showroom/Canvas/Next Button"},
    {"frame": 30, "click": "/Showroom/Canvas/Buy Button"},
    {"frame": 40, "click": "/Showroom/Canvas/Select Button"},
    {"frame": 50, "click": "/Canvas/Mode Selection/Arcade Button"},
    {"frame": 60, "click": "/Canvas/Environment Selection/Desert"},
    {"frame": 70, "click": "/Canvas/Level Selection/Grid/Level 1/Button"},
    {"frame": 80, "click": "/Canvas/Level Selection/Play Button"}
  ])";
  GameRun r = RunGame({"--headless", "--script", script, "--frames", "200", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << "a click that did not land: " << r.err;
  const nlohmann::json s = r.Summary();
  EXPECT_EQ(s["scene"], "GamePlay") << s.dump();
  EXPECT_EQ(s["vehicle"], 1);
  EXPECT_EQ(s["mode"], 0);
  EXPECT_EQ(s["environment"], 0);
  EXPECT_EQ(s["level"], 0);
  EXPECT_FALSE(s["target"].is_null());
  EXPECT_EQ(s["coins"], 3000);  // the price and 3000 more, less the price
  EXPECT_EQ(Stored(data, "VehiclePurchaseIndex1"), "1");
}

TEST(FrontEnd, TheBotPlaysFromTheMenuToAResultInOneCommand) {
  rb::test::ExpectErrorLine("Dialy reward call back day : 1");  // the bot claims today's reward on its way
  const std::string data = TempDir("front_bot");
  GameRun r = RunGame({"--headless", "--autoplay", "--until-result", "--seconds", "900", "--seed", "7",
                       "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  EXPECT_EQ(s["scene"], "GamePlay") << s.dump();
  ASSERT_FALSE(s["target"].is_null()) << "no level was built";
  EXPECT_NE(s["won"].get<bool>(), s["failed"].get<bool>()) << s.dump();
  EXPECT_EQ(s["mode"], 0);
  EXPECT_EQ(s["vehicle"], 0);
  EXPECT_EQ(Stored(data, "DailyRewardClaimedDays"), "1");
  EXPECT_EQ(Stored(data, "Coins"), std::to_string(s["coins"].get<int>())) << "the summary's coins are stored";
}

}  // namespace
