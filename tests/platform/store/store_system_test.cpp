// The store in the frame: writes go to disk at the end of the frame, at once when the app is paused, and
// when the world shuts down (including what behaviours write while they are destroyed).
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/player_prefs.h"
#include "platform/store/store_system.h"
#include "small_disk.h"
#include "store_test_support.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::TempDir;

namespace {

// Counts its own updates through the store: a missing key reads as 0, so after n frames the value
// is n.
class WritesEveryUpdate : public Behaviour {
 public:
  void Update() override { PlayerPrefs::SetInt("frames", PlayerPrefs::GetInt("frames") + 1); }
};

class WritesWhenDestroyed : public Behaviour {
 public:
  void OnDestroy() override { PlayerPrefs::SetInt("farewell", 1); }
};

// Opens a store of its own on the same folder and closes it at once, so it sees what was committed
// and not what the world still holds in memory. The fallback of -1 is a value no test here writes.
int OnDisk(const TempDir& dir, const std::string& key, int fallback = -1) {
  return KeyValueStore::Open(dir.path())->GetInt(key, fallback);
}

RunOptions InDir(const std::string& dir) {
  RunOptions o;
  o.dataDir = dir;
  return o;
}

}  // namespace

REGISTER_BEHAVIOUR(WritesEveryUpdate)
REGISTER_BEHAVIOUR(WritesWhenDestroyed)

TEST(StoreSystem, TheFrameCommitsItsWritesAtItsEnd) {
  TempDir dir;
  World world(InDir(dir.path()));
  world.InstallRegisteredSystems();
  world.CreateObject("counter")->AddComponent<WritesEveryUpdate>();
  PlayerPrefs::SetInt("Coins", 40);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 40);
  EXPECT_EQ(OnDisk(dir, "Coins"), -1);  // not yet: the frame has not ended
  world.Frame(1.0 / 60);
  EXPECT_EQ(OnDisk(dir, "Coins"), 40);
  // The behaviour's write from this very frame is already on disk, so the commit runs after the
  // updates.
  EXPECT_EQ(OnDisk(dir, "frames"), 1);
  world.Frame(1.0 / 60);
  world.Frame(1.0 / 60);
  EXPECT_EQ(OnDisk(dir, "frames"), 3);
}

TEST(StoreSystem, PausingCommitsAtOnce) {
  TempDir dir;
  World world(InDir(dir.path()));
  world.InstallRegisteredSystems();
  PlayerPrefs::SetInt("LevelsCompleted", 2);
  world.SetApplicationPaused(true);
  EXPECT_EQ(OnDisk(dir, "LevelsCompleted"), 2);
  PlayerPrefs::SetInt("LevelsCompleted", 3);
  world.SetApplicationPaused(false);  // coming back writes nothing by itself
  // The 3 is held in memory only, so the disk still shows the value from the pause.
  EXPECT_EQ(OnDisk(dir, "LevelsCompleted"), 2);
}

TEST(StoreSystem, QuittingSavesEverythingIncludingWhatDestroyedBehavioursWrite) {
  TempDir dir;
  {
    World world(InDir(dir.path()));
    world.InstallRegisteredSystems();
    world.CreateObject("leaving")->AddComponent<WritesWhenDestroyed>();
    world.Frame(1.0 / 60);
    // Set after the last frame, so no frame end is left to commit it and only the shutdown can.
    PlayerPrefs::SetInt("Coins", 99);
  }
  EXPECT_EQ(OnDisk(dir, "Coins"), 99);
  // OnDestroy runs while the world is torn down, so the final commit has to come after the
  // behaviours are destroyed.
  EXPECT_EQ(OnDisk(dir, "farewell"), 1);
  auto files = dir.Files();
  // SQLite removes the log and its index when the last connection closes properly, so leftovers
  // here would mean one was still open.
  EXPECT_EQ(files, std::vector<std::string>{"prefs.db"}) << "one file once the game has quit";
}

TEST(StoreSystem, WithoutADataDirectoryTheStoreIsKeptInMemory) {
  TempDir dir;
  {
    World world;  // no data directory: tests that need a store but no file
    world.InstallRegisteredSystems();
    PlayerPrefs::SetInt("Coins", 5);
    world.Frame(1.0 / 60);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
    EXPECT_FALSE(PlayerPrefs::Store().persistent());
  }
  // Set up after the first world is gone: a store shared between worlds would still know Coins.
  World next;
  StoreSystem::Install(next, "");
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << "each world starts with its own fresh store";
}

// Installing a store makes it the one PlayerPrefs talks to, and when that world ends the earlier
// one takes over again. So Coins reads 1 after the inner block, while the 2 went to the second
// folder.
TEST(StoreSystem, TheFacadeUsesTheStoreOfTheCurrentWorld) {
  TempDir a, b;
  World first;
  StoreSystem::Install(first, a.path());
  PlayerPrefs::SetInt("Coins", 1);
  {
    World second;
    StoreSystem::Install(second, b.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::SetInt("Coins", 2);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
  EXPECT_EQ(OnDisk(b, "Coins"), 2);
}

TEST(StoreSystem, AWorldEndingWithChangesThatCannotBeSavedReportsThemAfterItIsGone) {
  rb::test::ExpectErrorLine("could not save 2000 changes (database or disk is full)");
  rb::test::ExpectErrorLine("is closing with 2000 changes that could not be saved (the disk is full)");
  TempDir dir;
  // Creates the store on the real disk first, so its present size counts as already there and the
  // small disk limits only what is added.
  KeyValueStore::Open(dir.path())->SetInt("Coins", 250);
  // Shared ownership lets the report outlive the world, which matters because the final count is
  // known only once the store has closed.
  std::shared_ptr<const StoreExitReport> report;
  {
    // Declared before the world so that it is destroyed after it; the world's open files use this
    // object's method table until they close.
    test::SmallDisk disk(16 * 1024);
    World world(InDir(dir.path()));
    world.InstallRegisteredSystems();
    report = StoreSystem::Of(&world)->exitReport();
    // The keys alone come to more than 600,000 bytes against 16,384 free, so the commit cannot
    // fit.
    for (int i = 0; i < 2000; ++i) PlayerPrefs::SetInt("reward-" + std::to_string(i) + std::string(300, 'x'), i);
    // The commit at the end of this frame fails but drops nothing: all 2000 changes are still
    // pending when the world closes and tries again.
    world.Frame(1.0 / 60);
  }
  EXPECT_EQ(report->lostChanges, 2000u);
  EXPECT_EQ(report->reason, "the disk is full");
  EXPECT_EQ(report->path, dir.store());

  {
    // With the small disk gone, the same folder opens and saves as usual, and the report shows no
    // loss.
    World world(InDir(dir.path()));
    world.InstallRegisteredSystems();
    report = StoreSystem::Of(&world)->exitReport();
    PlayerPrefs::SetInt("Coins", 300);
  }
  EXPECT_EQ(report->lostChanges, 0u);
  EXPECT_EQ(OnDisk(dir, "Coins"), 300);
}
