// A disk that fills up: the commit fails, nothing the game holds is lost, the file stays whole, and the
// changes are saved once there is room again. The child process gets a file-size limit as its "disk".
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/store/kv_store.h"
#include "store_test_support.h"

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
