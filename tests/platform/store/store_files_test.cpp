// Files the store cannot use: moved aside (never overwritten) and replaced by a fresh store; folders it
// cannot write: the store refuses to open, so the game refuses to start.
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/kv_store.h"
#include "platform/store/player_prefs.h"
#include "store_test_support.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::RawDb;
using rb::test::ReadFile;
using rb::test::TempDir;
using rb::test::WriteFile;

namespace {

// Commits key0 up to key(keys-1), each holding its own number, and closes the store on return, so
// callers can work on the file directly afterwards.
void MakeStore(const TempDir& dir, int keys) {
  auto store = KeyValueStore::Open(dir.path());
  for (int i = 0; i < keys; ++i) store->SetInt("key" + std::to_string(i), i);
  store->Commit();
}

// One way to spoil a store: make leaves an unusable prefs.db in an empty scratch folder, with its
// connections closed again so that the bytes on disk are final.
struct BrokenCase {
  const char* name;
  std::function<void(const TempDir&)> make;
};

const std::vector<BrokenCase>& BrokenCases() {
  static const std::vector<BrokenCase> cases = {
      {"not a database",
       [](const TempDir& d) {
         std::string text;
         for (int i = 0; i < 200; ++i) text += "Coins=250\n";
         WriteFile(d.store(), text);
       }},
      {"another program's database",
       [](const TempDir& d) { RawDb(d.store()).Exec("CREATE TABLE scores (name TEXT, points INTEGER)"); }},
      {"a prefs table of another shape",
       [](const TempDir& d) { RawDb(d.store()).Exec("CREATE TABLE prefs (key TEXT, value REAL)"); }},
      {"the store with a trigger added",
       [](const TempDir& d) {
         MakeStore(d, 3);
         // The table itself still has the right shape, but an insert would succeed and then empty
         // it, so values would be lost without an error.
         RawDb(d.store()).Exec("CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
       }},
      {"the store with damaged pages",
       [](const TempDir& d) {
         MakeStore(d, 3000);
         std::string bytes = ReadFile(d.store());
         // 3000 keys are needed to fill more than the five blocks touched below; a smaller file
         // would be written past its end.
         ASSERT_GT(bytes.size(), 5u * 4096);
         // Spoils bytes 4096 to 20479 with a repeating pattern (byte 4097 becomes 37, byte 4098
         // becomes 74). The first 4096 bytes, with the SQLite header, stay whole, so the file
         // still looks like a database and the damage lies deeper in.
         for (size_t i = 4096; i < 5 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
         WriteFile(d.store(), bytes);
       }},
  };
  return cases;
}

}  // namespace

TEST(StoreFiles, AnUnusableFileIsMovedAsideWithTheDateAndAFreshStoreStarts) {
  rb::test::ExpectErrorLine("a fresh store was started");
  for (const auto& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    // Read before the store opens, because opening moves the file and puts another in its place.
    const std::string before = ReadFile(dir.store());
    log::Capture log;
    {
      auto store = KeyValueStore::Open(dir.path());
      EXPECT_TRUE(store->Entries().empty());
      store->SetInt("Coins", 5);
      EXPECT_TRUE(store->Commit());
    }
    auto moved = dir.Files("prefs.db.broken-");
    // Asserted rather than expected, since moved[0] is used right after.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(dir / moved[0]), before);  // the old file is kept exactly as it was
    EXPECT_TRUE(log.Contains("moved to '" + (dir / moved[0]) + "'")) << "the log says where it went";
    // Opening again shows that the fresh store is itself usable and kept the committed value.
    EXPECT_EQ(KeyValueStore::Open(dir.path())->GetInt("Coins"), 5);
  }
}

TEST(StoreFiles, ADamagedStoreIsMovedAsideWithItsLogUnderOneNameAndTheFreshStoreStartsEmpty) {
  rb::test::ExpectErrorLine("could not be used (it is damaged");
  TempDir dir;
  MakeStore(dir, 3000);
  // The child process ends without closing, so this commit is still in the -wal file beside the
  // 3000 keys. That gives the test a log that belongs to the damaged file.
  test::LeaveStoreWithItsLog(dir, {{"Coins", int32_t{250}}, {"zzz", int32_t{1}}});
  std::string bytes = ReadFile(dir.store());
  ASSERT_GT(bytes.size(), 8u * 4096);
  // SQLite takes a page from the log when the log has it, so damage to such a page in the main
  // file would stay hidden.
  for (size_t i = 5 * 4096; i < 8 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);  // pages the log lacks
  WriteFile(dir.store(), bytes);
  const std::string log = ReadFile(dir.store() + "-wal");
  ASSERT_FALSE(log.empty());
  {
    auto store = KeyValueStore::Open(dir.path());
    EXPECT_TRUE(store->Entries().empty());
  }
  auto moved = dir.Files("prefs.db.broken-");
  // Folder listings come in no fixed order. Once sorted, the bare name comes first because it is
  // the start of the other two, and "-shm" comes before "-wal".
  std::sort(moved.begin(), moved.end());
  ASSERT_EQ(moved.size(), 3u) << "the file, its log and its index";
  const std::string base = moved[0];
  EXPECT_EQ(moved[1], base + "-shm");
  EXPECT_EQ(moved[2], base + "-wal");
  EXPECT_EQ(ReadFile(dir / base), bytes);
  EXPECT_EQ(ReadFile(dir / (base + "-wal")), log);
  // The old log was not played into the fresh store, then or later.
  EXPECT_TRUE(KeyValueStore::Open(dir.path())->Entries().empty());
  // Counts the rows over a plain connection, so the result does not depend on how the store reads
  // its own file.
  EXPECT_EQ(RawDb(dir.store()).Int("SELECT count(*) FROM prefs"), 0);
}

// Both files are moved aside within moments of each other, when names made from the time could
// easily be the same. Both contents must survive.
TEST(StoreFiles, ASecondBadFileNeverReplacesTheFirstOneMovedAside) {
  rb::test::ExpectErrorLine("a fresh store was started");
  TempDir dir;
  WriteFile(dir.store(), "first bad file");
  KeyValueStore::Open(dir.path());
  // The first Open left a fresh store here. It is removed with its log and index so that the
  // second bad file stands alone; removing a name that does not exist is no error.
  for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) std::filesystem::remove(dir / f);
  WriteFile(dir.store(), "second bad file");
  KeyValueStore::Open(dir.path());
  std::vector<std::string> kept;
  for (const auto& f : dir.Files("prefs.db.broken-")) kept.push_back(ReadFile(dir / f));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST(StoreFiles, AStoreFromANewerVersionOfTheGameIsLeftAloneAndRefused) {
  TempDir dir;
  MakeStore(dir, 2);
  // user_version is a number in the SQLite header that SQLite leaves to the application. The rest
  // of the store stays valid, so the refusal can only come from this number.
  RawDb(dir.store()).Exec("PRAGMA user_version=7");
  const std::string before = ReadFile(dir.store());
  try {
    KeyValueStore::Open(dir.path());
    FAIL() << "opened a store of a newer version";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("newer version"), std::string::npos) << e.what();
  }
  // Neither changed nor moved aside, unlike the broken files above: the newer game can still use
  // its data.
  EXPECT_EQ(ReadFile(dir.store()), before);
  EXPECT_TRUE(dir.Files("prefs.db.broken-").empty());
}

TEST(StoreFiles, AFolderThatCannotBeWrittenStopsTheStoreAndTheGameFromStarting) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the data directory to use
    // Root is not held back by permission bits, so the read-only cases would open a store and fail
    // the test.
    bool needsNonRoot;
  };
  // The first two cases fail for root as well: a folder cannot be made below a regular file, and a
  // folder cannot be opened as a database. The read-only cases take the write permission away, and
  // TempDir gives it back before deleting the folder.
  const std::vector<Case> cases = {
      {"below a regular file", [](const TempDir& d) { WriteFile(d / "file", "x"); return d / "file/ramblast"; }, false},
      {"a folder where the store file goes",
       [](const TempDir& d) { std::filesystem::create_directories(d.store()); return d.path(); }, false},
      {"a read-only folder",
       [](const TempDir& d) {
         std::filesystem::permissions(d.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         return d / "ramblast";
       },
       true},
      {"a read-only folder holding a store",
       [](const TempDir& d) {
         MakeStore(d, 2);
         std::filesystem::permissions(d.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         return d.path();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::cout << "skipped as root (root writes anyway): " << c.name << "\n";
      continue;
    }
    TempDir dir;
    const std::string dataDir = c.make(dir);
    try {
      KeyValueStore::Open(dataDir);
      ADD_FAILURE() << "opened a store in " << dataDir;
    } catch (const StoreError& e) {
      // The data directories all lie in or at the scratch folder, so its path must be part of the
      // message.
      EXPECT_NE(std::string(e.what()).find(dir.path()), std::string::npos) << "names the place: " << e.what();
    }
    RunOptions options;
    options.dataDir = dataDir;
    World world(options);
    // Building the World does not touch the store; the failure comes when its systems are
    // installed.
    EXPECT_THROW(world.InstallRegisteredSystems(), StoreError);
    EXPECT_THROW(PlayerPrefs::GetInt("Coins"), std::logic_error);  // no store: nothing pretends to save
  }
}
