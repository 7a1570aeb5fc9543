// The store's values: types, defaults, deletion, and what reaches the file and when.
#include <bit>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/kv_store.h"
#include "store_test_support.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::RawDb;
using rb::test::TempDir;

namespace {

struct Case {
  std::string key;
  StoreValue value;
};

// The types must match first, so int 1 and float 1.0 differ. Floats are compared by their bits,
// because == would call a NaN different from itself and take -0.0 and 0.0 for the same value.
bool SameBits(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* i = std::get_if<int32_t>(&a)) return *i == std::get<int32_t>(b);
  return std::bit_cast<uint32_t>(std::get<float>(a)) == std::bit_cast<uint32_t>(std::get<float>(b));
}

}  // namespace

TEST(KeyValueStore, EveryValueAndKeyComesBackExactlyAfterReopening) {
  // The values sit at the edges of both types, including a NaN whose payload bits must survive.
  // The keys hold SQL text, quotes, parameter marks, non-ASCII letters, nothing at all, and a zero
  // byte; that last one is given its length of 10, since a plain literal would end at the zero.
  const std::vector<Case> cases = {
      {"Coins", int32_t{250}},
      {"lowest", std::numeric_limits<int32_t>::min()},
      {"highest", std::numeric_limits<int32_t>::max()},
      {"MusicVolume", 0.7f},
      {"minus zero", -0.0f},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"not a number", std::bit_cast<float>(0x7fc01234u)},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"", int32_t{5}},
      {"x'); DROP TABLE prefs; --", int32_t{1}},
      {"\"quoted\" ?1 :name @p $v", int32_t{2}},
      {"ключ-ü-鍵", 3.5f},
      {std::string("nul\0inside", 10), int32_t{4}},
  };
  TempDir dir;
  {
    // The inner scope destroys this store before the next one opens, so the values below have to
    // come from the file.
    auto store = KeyValueStore::Open(dir.path());
    for (const auto& c : cases) store->Set(c.key, c.value);
    ASSERT_TRUE(store->Commit());
  }
  auto store = KeyValueStore::Open(dir.path());
  // An equal count shows that no two keys were merged, for example by cutting one off at its zero
  // byte, and that no extra entry appeared.
  EXPECT_EQ(store->Entries().size(), cases.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto v = store->Get(c.key);
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(SameBits(*v, c.value));
  }
}

TEST(KeyValueStore, NeverWrittenAndOtherTypeReadTheDefault) {
  auto store = KeyValueStore::InMemory();
  EXPECT_EQ(store->GetInt("Coins", 7), 7);
  EXPECT_EQ(store->GetFloat("CurrentVolume", 1.0f), 1.0f);
  EXPECT_FALSE(store->HasKey("Coins"));

  store->SetInt("n", 5);
  EXPECT_EQ(store->GetFloat("n", 1.5f), 1.5f);  // an int key read as float
  EXPECT_TRUE(store->HasKey("n"));
  store->SetFloat("n", 2.5f);                   // a write replaces the type too
  // The key now holds a float, so the int read falls back to its default and not to the earlier 5.
  EXPECT_EQ(store->GetInt("n", -1), -1);
  EXPECT_EQ(store->GetFloat("n", 0), 2.5f);
}

TEST(KeyValueStore, KeysAreCaseSensitive) {
  TempDir dir;
  {
    auto store = KeyValueStore::Open(dir.path());
    store->SetInt("healthCount", 3);
    store->SetInt("HealthCount", 9);
    store->SetInt("coins", 1);
    store->Commit();
  }
  auto store = KeyValueStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("healthCount"), 3);
  EXPECT_EQ(store->GetInt("HealthCount"), 9);
  EXPECT_EQ(store->GetInt("coins"), 1);
  // Only "coins" was written; a lookup that ignored case would find it here.
  EXPECT_FALSE(store->HasKey("Coins"));
}

TEST(KeyValueStore, DeletionReachesTheFileAndAWriteAfterItWins) {
  TempDir dir;
  {
    auto store = KeyValueStore::Open(dir.path());
    store->SetInt("Coins", 100);
    store->SetInt("Guns", 2);
    store->SetInt("Ammo", 3);
    // This commit puts all three keys in the file, so the second one has to remove a stored row
    // and not just forget a pending write.
    store->Commit();
    store->DeleteKey("Coins");
    store->DeleteKey("Guns");
    store->SetInt("Guns", 8);  // deleted and written again in the same frame
    // Deleting a key that does not exist must neither fail the commit nor leave an entry behind.
    store->DeleteKey("NeverWritten");
    EXPECT_FALSE(store->HasKey("Coins"));
    EXPECT_EQ(store->GetInt("Coins", -1), -1);
    store->Commit();
  }
  auto store = KeyValueStore::Open(dir.path());
  EXPECT_FALSE(store->HasKey("Coins"));
  EXPECT_EQ(store->GetInt("Guns"), 8);
  EXPECT_EQ(store->GetInt("Ammo"), 3);
  EXPECT_FALSE(store->HasKey("NeverWritten"));
}

TEST(KeyValueStore, WritesAreSeenAtOnceAndReachTheFileAtTheCommit) {
  TempDir dir;
  auto game = KeyValueStore::Open(dir.path());
  game->SetInt("Coins", 10);
  game->Commit();
  game->SetInt("Coins", 20);
  game->SetFloat("posX", 4.5f);
  EXPECT_EQ(game->GetInt("Coins"), 20);  // every reader sees a write at once
  // A second store on the same folder reads what is in the file, so it still sees the 10 of the
  // last commit while the first store already answers 20.
  EXPECT_EQ(KeyValueStore::Open(dir.path())->GetInt("Coins"), 10);
  EXPECT_FALSE(KeyValueStore::Open(dir.path())->HasKey("posX"));
  // One change for Coins and one for posX; the Coins write that was already committed no longer
  // counts.
  EXPECT_EQ(game->pendingChanges(), 2u);
  ASSERT_TRUE(game->Commit());
  EXPECT_EQ(game->pendingChanges(), 0u);
  auto other = KeyValueStore::Open(dir.path());
  EXPECT_EQ(other->GetInt("Coins"), 20);
  EXPECT_EQ(other->GetFloat("posX"), 4.5f);
}

TEST(KeyValueStore, ACommitThatCannotWriteKeepsEveryChangeForTheNextOne) {
  rb::test::ExpectErrorLine("could not save 2 changes");
  TempDir dir;
  auto store = KeyValueStore::Open(dir.path());
  store->SetInt("Coins", 1);
  store->Commit();

  RawDb other(dir.store());
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
  // commit below cannot get it.
  other.Exec("BEGIN IMMEDIATE");  // another program holds the write lock
  store->SetInt("Coins", 2);
  // Setting and then deleting Coins leaves one pending change, the deletion. With LevelsCompleted
  // that makes the 2 expected in the error line and in pendingChanges.
  store->DeleteKey("Coins");
  store->SetInt("LevelsCompleted", 4);
  log::Capture log;
  EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(log.Contains(dir.store()));
  EXPECT_EQ(store->GetInt("LevelsCompleted"), 4);
  EXPECT_FALSE(store->HasKey("Coins"));
  EXPECT_EQ(store->pendingChanges(), 2u);
  // Ending the transaction releases the lock, and the next commit must succeed without any value
  // being set again.
  other.Exec("ROLLBACK");

  EXPECT_TRUE(store->Commit());
  auto reopened = KeyValueStore::Open(dir.path());
  EXPECT_EQ(reopened->GetInt("LevelsCompleted"), 4);
  // Coins was 1 in the file, so this shows the deletion was kept through the failed commit as well
  // as the write.
  EXPECT_FALSE(reopened->HasKey("Coins"));
}

TEST(KeyValueStore, AStoredValueTheGameCannotReadIsReportedAndKept) {
  rb::test::ExpectErrorLine("that the game cannot read");
  TempDir dir;
  {
    auto store = KeyValueStore::Open(dir.path());
    store->SetInt("Coins", 250);
    store->Commit();
  }
  {
    RawDb raw(dir.store());
    // Makes SQLite skip CHECK constraints on this connection, so the rows go in whatever the
    // table's own checks say.
    raw.Exec("PRAGMA ignore_check_constraints=ON");
    // One row has a type that is neither int nor float, the other an int above the int32_t maximum
    // of 2147483647.
    raw.Exec("INSERT INTO prefs VALUES ('Odd', 'bool', 1), ('Huge', 'int', 9000000000)");
  }
  // Capturing begins before the store opens, so a report made while loading is caught as well as
  // one made on reading.
  log::Capture log;
  {
    auto store = KeyValueStore::Open(dir.path());
    EXPECT_EQ(store->GetInt("Coins"), 250);
    EXPECT_FALSE(store->HasKey("Odd"));
    EXPECT_EQ(store->GetInt("Huge", -1), -1);
    EXPECT_TRUE(log.Contains("'Odd'"));
    EXPECT_TRUE(log.Contains("'Huge'"));
  }
  RawDb raw(dir.store());
  // Coins, Odd and Huge: the unreadable rows are still in the file after the store has opened and
  // closed.
  EXPECT_EQ(raw.Int("SELECT count(*) FROM prefs"), 3);  // nothing stored was thrown away
}
