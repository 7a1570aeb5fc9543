// The command-line contract: headless runs, their summary line and exit codes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "run_game.h"

using namespace rb::e2e;

TEST(Cli, HeadlessRunPrintsTheSummaryLine) {
  GameRun r = RunGame({"--headless", "--scene", "Demo", "--frames", "120", "--content", ContentDir()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto s = r.Summary();
  EXPECT_EQ(s["scene"], "Demo");
  EXPECT_EQ(s["frames"], 120);
  // The simulation steps in sixtieths of a second, so 120 frames must come to 120 / 60 = 2.0
  // seconds.
  EXPECT_DOUBLE_EQ(s["sim_seconds"].get<double>(), 2.0);
}

TEST(Cli, SecondsAreFramesOfASixtiethAndTheSameSeedReplaysTheSameRun) {
  // With no data folder passed, both runs start from a new empty store, so nothing the first run
  // saves can change the second.
  GameRun a = RunGame({"--headless", "--scene", "Demo", "--seconds", "1.5", "--seed", "9", "--content", ContentDir()});
  GameRun b = RunGame({"--headless", "--scene", "Demo", "--seconds", "1.5", "--seed", "9", "--content", ContentDir()});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // 1.5 seconds × 60 frames a second = 90 frames.
  EXPECT_EQ(a.Summary()["frames"], 90);
  // The whole of standard output is compared, not just the summary, so anything printed there that
  // varies between runs, such as a clock time, fails this test.
  EXPECT_EQ(a.out, b.out);
}

TEST(Cli, ALevelRunSummaryHasEveryLevelField) {
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--frames", "30"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = r.Summary();
  // Only the presence of each key is checked: a field holding null still passes.
  for (const char* field : {"mode", "environment", "level", "vehicle", "kills", "target", "won", "failed", "coins"})
    EXPECT_TRUE(s.contains(field)) << field << " missing from " << s.dump();
  EXPECT_EQ(s["vehicle"], 0);  // a fresh store's vehicle
}

struct BadArgs {
  // Becomes the test name's suffix, so it must be unique in the table and hold only characters
  // googletest accepts in names.
  const char* what;
  std::vector<std::string> args;
};

class CliBadArguments : public ::testing::TestWithParam<BadArgs> {};

// Exit code 2 is for a command line the game refuses; content or a scene that fails to load gives
// 1, as the tests below expect.
TEST_P(CliBadArguments, ExitWithTwo) {
  GameRun r = RunGame(GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_FALSE(r.err.empty());
}

// Some rows are well formed and still refused: 10x10 parses as a size but is too small, and
// --frames with --seconds gives the run two lengths at once.
INSTANTIATE_TEST_SUITE_P(Table, CliBadArguments,
                         ::testing::Values(BadArgs{"unknown", {"--headless", "--no-such-option"}},
                                           BadArgs{"negative", {"--headless", "--frames", "-3"}},
                                           BadArgs{"notanumber", {"--headless", "--frames", "ten"}},
                                           BadArgs{"both", {"--headless", "--frames", "3", "--seconds", "1"}},
                                           BadArgs{"windowsize", {"--headless", "--window-size", "2400by1080"}},
                                           BadArgs{"tinywindow", {"--headless", "--window-size", "10x10"}},
                                           BadArgs{"nocontent", {"--headless", "--content", "/no/such/dir"}}),
                         [](const auto& i) { return std::string(i.param.what); });

TEST(Cli, BrokenContentStopsTheRunNamingFileAndField) {
  // The fault goes into a private copy, because other tests read the real content folder.
  std::string dir = TempDir("broken");
  std::filesystem::copy(ContentDir(), dir, std::filesystem::copy_options::recursive);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game reads it.
  std::ofstream(dir + "/scenes/Demo.json")
      << R"({"objects": [{"name": "Fan", "behaviours": [{"type": "ObjectRotator", "objectSpeed": "fast"}]}]})";
  GameRun r = RunGame({"--headless", "--scene", "Demo", "--frames", "1", "--content", dir});
  EXPECT_EQ(r.exitCode, 1);
  // The message must lead from file to object path to behaviour and field, then state the expected
  // and the found type.
  EXPECT_NE(r.err.find("Demo.json: /Fan: ObjectRotator.objectSpeed: expected a number, got a string"),
            std::string::npos) << r.err;
  // A run stopped by bad content prints no summary, so a script reading standard output cannot
  // take it for a result.
  EXPECT_TRUE(r.out.empty());
  std::filesystem::remove_all(dir);
}

// A broken vehicle template is named once, with the files that use it, not once per user.
TEST(Cli, ABrokenTemplateIsReportedOnce) {
  std::string dir = TempDir("broken_template");
  std::filesystem::copy(ContentDir(), dir, std::filesystem::copy_options::recursive);
  const std::string file = dir + "/templates/vehicles/buggy.json";
  std::string text;
  {
    // The inner block closes the reader before the same file is opened again for writing.
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string mass = "\"mass\": 850";
  // The search is for exact text, spacing included. Without this stop, a reformatted template
  // would pass npos to replace, which throws out_of_range.
  ASSERT_NE(text.find(mass), std::string::npos) << "the buggy template has changed; pick another field";
  text.replace(text.find(mass), mass.size(), "\"mass\": \"heavy\"");
  std::ofstream(file) << text;
  GameRun r = RunGame({"--headless", "--scene", "GamePlay", "--frames", "1", "--content", dir});
  EXPECT_EQ(r.exitCode, 1);
  const std::string fault = "buggy.json: /Buggy: RigidBody.mass: expected a number, got a string";
  const size_t first = r.err.find(fault);
  ASSERT_NE(first, std::string::npos) << r.err;
  // Searching from one past the first match finds a second report of the same fault if there is
  // one.
  EXPECT_EQ(r.err.find(fault, first + 1), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("used by"), std::string::npos) << r.err;
  std::filesystem::remove_all(dir);
}

// Numbers on the command line: a short message naming the option and the value, exit 2.
struct NumberCase {
  const char* what;
  std::vector<std::string> args;
  // A fragment that must appear in standard error; it need not be the whole message.
  const char* says;
};

class CliNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CliNumbers, ABadNumberIsNamedBriefly) {
  GameRun r = RunGame(GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // The limit covers all of standard error, so a usage text or extra log lines printed after the
  // message would also break it.
  EXPECT_LT(r.err.size(), 200u) << r.err;
  EXPECT_EQ(r.out, "");
}

// The rows cover different ways to fail: text that is no number, a fraction where a whole number
// is needed, a value above the largest 32-bit int, and "inf", which standard parsers such as
// strtod accept as a number.
INSTANTIATE_TEST_SUITE_P(
    Table, CliNumbers,
    ::testing::Values(
        NumberCase{"FramesAbc", {"--headless", "--frames", "abc"},
                   "--frames: expected a whole number from 0, got 'abc'"},
        NumberCase{"FramesFraction", {"--headless", "--frames", "2.5"}, "got '2.5'"},
        NumberCase{"FramesHuge", {"--headless", "--frames", "99999999999999"}, "too large (at most 2147483647)"},
        NumberCase{"SecondsWord", {"--headless", "--seconds", "soon"}, "--seconds: expected a number from 0"},
        NumberCase{"SecondsInfinite", {"--headless", "--seconds", "inf"}, "got 'inf'"},
        NumberCase{"SeedNegative", {"--headless", "--seed", "-1"}, "--seed: expected a whole number from 0"},
        NumberCase{"AtFrameWord", {"--headless", "--at-frame", "x"}, "--at-frame: expected a whole number"}),
    [](const auto& i) { return std::string(i.param.what); });

// A headless run has no window to draw: a screenshot is refused rather than silently skipped.
TEST(Cli, AHeadlessScreenshotIsRefused) {
  // The folder already exists, so a missing x.png at the end means the game wrote none, not that
  // it had nowhere to write.
  const std::string dir = TempDir("shot");
  GameRun r = RunGame({"--headless", "--frames", "3", "--screenshot", dir + "/x.png"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
  // The refusal has to name the way that does work: SDL's offscreen video driver.
  EXPECT_NE(r.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
  std::filesystem::remove_all(dir);
}

TEST(Cli, UnknownStartSceneStopsTheRun) {
  GameRun r = RunGame({"--headless", "--scene", "Nowhere", "--frames", "1"});
  // Any text is a valid --scene argument, so the failure comes from looking the scene up and exits
  // with 1, not 2.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
}

// A build folder anywhere on the machine, started from any folder, finds the content it was built from.
TEST(Cli, AnExecutableOutsideTheCheckoutFindsItsContentFromAnyFolder) {
  namespace fs = std::filesystem;
  const std::string dir = TempDir("elsewhere");
  fs::create_directories(dir + "/build");
  // The working folder is neither the binary's folder nor inside the checkout, so a search
  // relative to either place cannot find the content by luck.
  fs::create_directories(dir + "/somewhere");
  fs::copy_file(RAMBLAST_BINARY, dir + "/build/ramblast");
  GameRun r = RunProgram(dir + "/build/ramblast", {"--headless", "--frames", "5", "--log-level", "info"},
                         dir + "/somewhere");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Checks which folder was used, since the exit code alone would not show that the content came
  // from the source tree.
  EXPECT_NE(r.err.find("content from '" + ContentDir() + "'"), std::string::npos) << r.err;
  EXPECT_EQ(r.Summary()["frames"], 5) << r.out;
  fs::remove_all(dir);
}
