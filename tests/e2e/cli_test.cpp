// The command-line contract: headless runs, their summary line and exit codes.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "run_game.h"

using namespace rb::e2e;

TEST(Cli, HeadlessRunPrintsTheSummaryLine) {
  GameRun r = RunGame({"--headless", "--scene", "Demo", "--frames", "120", "--content", ContentDir()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = r.Summary();
  EXPECT_EQ(s["scene"], "Demo");
  EXPECT_EQ(s["frames"], 120);
  EXPECT_DOUBLE_EQ(s["sim_seconds"].get<double>(), 2.0);
}

TEST(Cli, SecondsAreFramesOfASixtiethAndTheSameSeedReplaysTheSameRun) {
  GameRun a = RunGame({"--headless", "--scene", "Demo", "--seconds", "1.5", "--seed", "9", "--content", ContentDir()});
  GameRun b = RunGame({"--headless", "--scene", "Demo", "--seconds", "1.5", "--seed", "9", "--content", ContentDir()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.Summary()["frames"], 90);
  EXPECT_EQ(a.out, b.out);
}

struct BadArgs {
  const char* what;
  std::vector<std::string> args;
};

class CliBadArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CliBadArguments, ExitWithTwo) {
  GameRun r = RunGame(GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_FALSE(r.err.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CliBadArguments,
                         ::testing::Values(BadArgs{"unknown", {"--headless", "--no-such-option"}},
                                           BadArgs{"negative", {"--headless", "--frames", "-3"}},
                                           BadArgs{"notanumber", {"--headless", "--frames", "ten"}},
                                           BadArgs{"both", {"--headless", "--frames", "3", "--seconds", "1"}},
                                           BadArgs{"nocontent", {"--headless", "--content", "/no/such/dir"}}),
                         [](const auto& i) { return std::string(i.param.what); });

TEST(Cli, BrokenContentStopsTheRunNamingFileAndField) {
  std::string dir = TempDir("broken");
  std::filesystem::copy(ContentDir(), dir, std::filesystem::copy_options::recursive);
  std::ofstream(dir + "/scenes/Demo.json")
      << R"({"objects": [{"name": "Fan", "behaviours": [{"type": "ObjectRotator", "objectSpeed": "fast"}]}]})";
  GameRun r = RunGame({"--headless", "--scene", "Demo", "--frames", "1", "--content", dir});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Demo.json: /Fan: ObjectRotator.objectSpeed: expected a number, got a string"),
            std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  std::filesystem::remove_all(dir);
}

TEST(Cli, UnknownStartSceneStopsTheRun) {
  GameRun r = RunGame({"--headless", "--scene", "Nowhere", "--frames", "1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
}

// A build folder anywhere on the machine, started from any folder, finds the content it was built from.
TEST(Cli, AnExecutableOutsideTheCheckoutFindsItsContentFromAnyFolder) {
  namespace fs = std::filesystem;
  const std::string dir = TempDir("elsewhere");
  fs::create_directories(dir + "/build");
  fs::create_directories(dir + "/somewhere");
  fs::copy_file(RAMBLAST_BINARY, dir + "/build/ramblast");
  GameRun r = RunProgram(dir + "/build/ramblast", {"--headless", "--frames", "5", "--log-level", "info"},
                         dir + "/somewhere");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("content from '" + ContentDir() + "'"), std::string::npos) << r.err;
  EXPECT_EQ(r.Summary()["frames"], 5) << r.out;
  fs::remove_all(dir);
}
