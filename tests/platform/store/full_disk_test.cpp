// A disk that fills up: the commit fails, nothing the game holds is lost, the file stays whole, and the
// changes are saved once there is room again. The first test's child process gets a file-size limit as
// its "disk"; the others run on a small disk of SQLite's own file layer (small_disk.h).
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/kv_store.h"
#include "small_disk.h"
#include "store_test_support.h"
#include "support/error_lines.h"

using namespace rb;
using rb::test::TempDir;

namespace {

std::string LongKey(int i) { return "reward-" + std::to_string(i) + "-" + std::string(300, 'x'); }

// Exit codes of the child: 0 when everything behaved, otherwise the step that went wrong.
int FillTheDisk(const std::string& dir) {
  auto store = KeyValueStore::Open(dir);
  store->SetInt("Coins", 250);
  if (!store->Commit()) return 10;

  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of ending the process
  rlimit limit{64 * 1024, 64 * 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;

  for (int i = 0; i < 2000; ++i) store->SetInt(LongKey(i), i);
  store->SetInt("Coins", 300);
  if (store->Commit()) return 12;                // the disk is full: the commit must say so
  if (store->GetInt("Coins") != 300) return 13;  // and the game keeps playing with its values
  if (store->GetInt(LongKey(1999)) != 1999) return 14;
  if (store->pendingChanges() != 2001) return 15;

  for (int i = 0; i < 2000; ++i) store->DeleteKey(LongKey(i));  // room again: the small change fits
  if (!store->Commit()) return 16;
  return 0;
}

}  // namespace

TEST(StoreFullDisk, AFailedCommitLosesNothingAndTheFileStaysWhole) {
  TempDir dir;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(FillTheDisk(dir.path()));
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see FillTheDisk for the step";

  auto store = KeyValueStore::Open(dir.path());
  EXPECT_EQ(store->GetInt("Coins"), 300);
  EXPECT_FALSE(store->HasKey(LongKey(0)));
  EXPECT_TRUE(dir.Files("prefs.db.broken-").empty());
}

// ---------------------------------------------------------------- a small disk, in this process

namespace {

// Commits as the frame loop does, one per "frame", until `done` says so or a generous bound is reached (the
// log is copied on the store's worker thread, so a retry may take a few frames).
template <class Done>
bool CommitFramesUntil(KeyValueStore& store, Done done) {
  for (int frame = 0; frame < 10000; ++frame) {
    const bool saved = store.Commit();
    if (done(saved)) return true;
    usleep(1000);
  }
  return false;
}

}  // namespace

TEST(StoreSmallDisk, AFullLogStartsOverInItsOwnRoomAndSavingGoesOn) {
  rb::test::ExpectErrorLine("could not save");  // the full disk, each time a commit fails
  TempDir dir;
  KeyValueStore::Open(dir.path())->SetInt("Coins", 0);
  test::SmallDisk disk(48 * 1024);  // the log can grow by a dozen pages, far less than it holds before a copy
  auto store = KeyValueStore::Open(dir.path());
  bool failed = false;
  for (int32_t frame = 1; frame <= 3000; ++frame) {
    store->SetInt("Coins", frame);
    store->SetFloat("posX", frame * 0.5f);
    if (!store->Commit()) {
      failed = true;
      ASSERT_TRUE(CommitFramesUntil(*store, [](bool saved) { return saved; }))
          << "saving never resumed after frame " << frame;
    }
  }
  EXPECT_TRUE(failed) << "the disk never filled: the test shows nothing";
  EXPECT_FALSE(store->cannotSave());
  ASSERT_TRUE(store->Commit(Durability::Full));
  store.reset();
  auto reopened = KeyValueStore::Open(dir.path());
  EXPECT_EQ(reopened->GetInt("Coins"), 3000);
  EXPECT_EQ(reopened->GetFloat("posX"), 1500.0f);
}

TEST(StoreSmallDisk, QuittingOnAFullLogMakesRoomAndSavesAtOnce) {
  rb::test::ExpectErrorLine("could not save");  // the full disk, each time a commit fails
  TempDir dir;
  KeyValueStore::Open(dir.path())->SetInt("Coins", 0);
  test::SmallDisk disk(48 * 1024);
  auto store = KeyValueStore::Open(dir.path());
  int32_t frame = 0;
  do {
    store->SetInt("Coins", ++frame);
  } while (store->Commit() && frame < 100000);
  ASSERT_LT(frame, 100000) << "the disk never filled";
  // The commit of quitting does not wait for a later frame.
  EXPECT_EQ(store->Close(), 0u);
  EXPECT_EQ(KeyValueStore::Open(dir.path())->GetInt("Coins"), frame);
}

TEST(StoreSmallDisk, WhileNothingFitsThePlayerIsToldAndSavingResumesWhenRoomReturns) {
  rb::test::ExpectErrorLine("could not save");  // the full disk, each time a commit fails
  TempDir dir;
  KeyValueStore::Open(dir.path())->SetInt("Coins", 250);
  test::SmallDisk disk(16 * 1024);
  auto store = KeyValueStore::Open(dir.path());
  for (int i = 0; i < 2000; ++i) store->SetInt(LongKey(i), i);  // the file itself must grow far past the room
  store->SetInt("Coins", 300);
  EXPECT_FALSE(store->Commit());
  EXPECT_FALSE(store->cannotSave()) << "one failed commit is retried before the player is told";
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(store->cannotSave());
  EXPECT_EQ(store->cannotSaveReason(), "the disk is full");
  EXPECT_EQ(store->GetInt("Coins"), 300);  // the game plays on with its values
  EXPECT_EQ(store->pendingChanges(), 2001u);

  disk.SetFree(64 << 20);
  ASSERT_TRUE(CommitFramesUntil(*store, [](bool saved) { return saved; }));
  EXPECT_FALSE(store->cannotSave());
  EXPECT_EQ(store->cannotSaveReason(), "");
  store.reset();
  auto reopened = KeyValueStore::Open(dir.path());
  EXPECT_EQ(reopened->GetInt("Coins"), 300);
  EXPECT_EQ(reopened->GetInt(LongKey(1999)), 1999);
}

TEST(StoreSmallDisk, ClosingWithChangesThatCannotBeSavedSaysHowManyAreLost) {
  rb::test::ExpectErrorLine("could not save");  // the full disk, each time a commit fails
  rb::test::ExpectErrorLine("that could not be saved (the disk is full); they are lost");
  TempDir dir;
  KeyValueStore::Open(dir.path())->SetInt("Coins", 250);
  test::SmallDisk disk(16 * 1024);
  auto store = KeyValueStore::Open(dir.path());
  for (int i = 0; i < 2000; ++i) store->SetInt(LongKey(i), i);
  log::Capture log;
  EXPECT_EQ(store->Close(), 2000u);
  EXPECT_TRUE(log.Contains("2000 changes that could not be saved (the disk is full); they are lost"));
  EXPECT_TRUE(store->cannotSave()) << "a failed commit of quitting tells at once";
  store.reset();
  disk.SetFree(64 << 20);
  EXPECT_EQ(KeyValueStore::Open(dir.path())->GetInt("Coins"), 250) << "what was saved before is whole";
}
