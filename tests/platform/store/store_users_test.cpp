// Who uses the store: a command that only reads changes nothing on disk, and a command that changes the
// store is refused while a game holds it.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "platform/store/kv_store.h"
#include "store_test_support.h"

using namespace rb;
using rb::test::ReadFile;
using rb::test::TempDir;
using rb::test::WriteFile;

namespace {

// Every name in the folder with the bytes of the store and its log, to show that a read left them as they
// were (the index file beside them is SQLite's shared memory, which every reader uses).
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  // The index file is listed with empty contents, so its coming or going would be noticed but
  // changes to its bytes are not.
  for (const auto& name : dir.Files()) files[name] = name.ends_with("-shm") ? "" : ReadFile(dir / name);
  return files;
}

}  // namespace

// A missing folder and an empty one give the same answer, a null pointer and not an exception, and
// neither is touched by the question.
TEST(StoreReading, WithNoStoreThereIsNothingAndNothingIsCreated) {
  TempDir dir;
  const std::string dataDir = dir / "ramblast";
  EXPECT_EQ(KeyValueStore::ReadSnapshot(dataDir), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dataDir));
  std::filesystem::create_directories(dataDir);
  EXPECT_EQ(KeyValueStore::ReadSnapshot(dataDir), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dataDir));
}

TEST(StoreReading, AReadLeavesEveryFileAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
  };
  const std::vector<Case> cases = {
      {"a store the game closed",
       [](const TempDir& d) {
         auto s = KeyValueStore::Open(d.path());
         s->SetInt("Coins", 250);
         s->SetFloat("CurrentVolume", 0.5f);
       }},
      {"a store left with its log by a killed game",
       [](const TempDir& d) {
         test::LeaveStoreWithItsLog(d, {{"Coins", int32_t{250}}, {"CurrentVolume", 0.5f}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    // Taken again only after the snapshot is released, so the comparison also covers what closing
    // it does to the files.
    const auto before = Snapshot(dir);
    auto snapshot = KeyValueStore::ReadSnapshot(dir.path());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->GetInt("Coins"), 250);
    EXPECT_EQ(snapshot->GetFloat("CurrentVolume"), 0.5f);
    // A write to a snapshot throws at once, so a change cannot seem to work and then be lost.
    EXPECT_THROW(snapshot->SetInt("Coins", 1), std::logic_error);
    snapshot.reset();
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// The game's store stays open throughout, so the reader must see commits that may still be in the
// log. Each call takes a new snapshot, which is why the second one sees 41.
TEST(StoreReading, ReadsWhatARunningGameHasCommitted) {
  TempDir dir;
  auto game = KeyValueStore::Open(dir.path());
  game->SetInt("Coins", 40);
  ASSERT_TRUE(game->Commit());
  EXPECT_EQ(KeyValueStore::ReadSnapshot(dir.path())->GetInt("Coins"), 40);
  game->SetInt("Coins", 41);
  ASSERT_TRUE(game->Commit());
  EXPECT_EQ(KeyValueStore::ReadSnapshot(dir.path())->GetInt("Coins"), 41);
}

// Reading differs here from KeyValueStore::Open, which would move such a file aside and start
// afresh. A reader throws and leaves the folder with the same single file and the same bytes.
TEST(StoreReading, AnUnusableStoreIsReportedAndLeftWhereItIs) {
  TempDir dir;
  WriteFile(dir.store(), "Coins=250\n");
  try {
    KeyValueStore::ReadSnapshot(dir.path());
    FAIL() << "read a file that is not a store";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("it is not a database"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("left as it is"), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"prefs.db"});
  EXPECT_EQ(ReadFile(dir.store()), "Coins=250\n");
}

TEST(StoreChanging, ACommandIsRefusedWhileAGameHoldsTheStoreAndAllowedAfter) {
  TempDir dir;
  {
    auto game = KeyValueStore::Open(dir.path());
    // Two open stores show that Open shares the store with other users, while OpenToChange below
    // demands that no game has it.
    auto second = KeyValueStore::Open(dir.path());  // games share it (and tests open it beside them)
    try {
      KeyValueStore::OpenToChange(dir.path());
      FAIL() << "changed the store under a running game";
    } catch (const StoreInUse& e) {
      // The message has to name both the cause and the file, so that the person at the command
      // line knows what to close.
      EXPECT_NE(std::string(e.what()).find("a game is running"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(dir.store()), std::string::npos) << e.what();
    }
  }
  // Both stores were closed at the end of the block, so the same call now succeeds and its change
  // can be committed.
  auto tool = KeyValueStore::OpenToChange(dir.path());
  tool->SetInt("Coins", 5);
  EXPECT_TRUE(tool->Commit(Durability::Full));
}

// The child process exits without running the store's destructor, so the hold must end with the
// process itself. A mark left on disk would lock the command out for good.
TEST(StoreChanging, AGameKilledInPlayHoldsTheStoreNoLonger) {
  TempDir dir;
  test::LeaveStoreWithItsLog(dir, {{"Coins", int32_t{250}}});
  auto tool = KeyValueStore::OpenToChange(dir.path());
  // The value was only in the log the killed process left, so opening to change must also take in
  // that log.
  EXPECT_EQ(tool->GetInt("Coins"), 250);
}
