// `ramblast prefs`: reading changes nothing, a change is refused while a game holds the store, and a bad
// command is named.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/store/kv_store.h"
#include "run_game.h"

using namespace rb::e2e;
namespace fs = std::filesystem;

TEST(PrefsCli, AnUnknownCommandIsNamed) {
  GameRun r = RunGame({"prefs", "frob"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("'frob' is not a command"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("usage: ramblast prefs"), std::string::npos) << r.err;
}

TEST(PrefsCli, ReadingWithNoStoreCreatesNothing) {
  const std::string root = TempDir("prefs_read");
  // Only the parent folder is created, so the check at the end can tell whether reading made the
  // data folder.
  const std::string dataDir = root + "/ramblast";
  GameRun list = RunGame({"prefs", "list", "--data-dir", dataDir});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "[]\n");
  GameRun get = RunGame({"prefs", "get", "Coins", "--data-dir", dataDir});
  // A missing key gives exit code 1 and no output, while listing an empty store succeeds with an
  // empty array.
  EXPECT_EQ(get.exitCode, 1) << get.err;
  EXPECT_EQ(get.out, "");
  EXPECT_FALSE(fs::exists(dataDir));
  fs::remove_all(root);
}

TEST(PrefsCli, ReadingADamagedStoreLeavesItForTheGame) {
  // The store file gets plain text in place of a database, so it exists but cannot be opened as
  // one.
  const std::string dataDir = TempDir("prefs_damaged");
  { std::ofstream(dataDir + "/prefs.db") << "Coins=250\n"; }
  GameRun r = RunGame({"prefs", "list", "--data-dir", dataDir});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dataDir)) names.push_back(e.path().filename().string());
  // Comparing the full folder listing also catches a renamed, backup or journal file left beside
  // the original.
  EXPECT_EQ(names, std::vector<std::string>{"prefs.db"});
  fs::remove_all(dataDir);
}

TEST(PrefsCli, AChangeIsRefusedWhileAGameHoldsTheStore) {
  const std::string dataDir = TempDir("prefs_busy");
  {
    // The store is held by the test process while the command runs in a child, so the refusal has
    // to work across processes.
    auto game = rb::KeyValueStore::Open(dataDir);  // as a running game holds it
    game->SetInt("Coins", 250);
    // Without the commit, the child's read below could not count on seeing 250.
    ASSERT_TRUE(game->Commit());
    for (const auto& args : std::vector<std::vector<std::string>>{{"prefs", "set", "Coins", "int", "9999"},
                                                                   {"prefs", "delete", "Coins"}}) {
      std::vector<std::string> full = args;
      full.insert(full.end(), {"--data-dir", dataDir});
      GameRun r = RunGame(full);
      EXPECT_EQ(r.exitCode, 1) << args[1];
      EXPECT_NE(r.err.find("a game is running on the store"), std::string::npos) << r.err;
    }
    GameRun get = RunGame({"prefs", "get", "Coins", "--data-dir", dataDir});  // reading is fine
    EXPECT_EQ(get.out, "250\n") << get.err;
  }
  // The same change goes through once the block above has ended and let go of the store, so it was
  // the holder that caused the refusal.
  GameRun set = RunGame({"prefs", "set", "Coins", "int", "9999", "--data-dir", dataDir});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(RunGame({"prefs", "get", "Coins", "--data-dir", dataDir}).out, "9999\n");
  fs::remove_all(dataDir);
}
