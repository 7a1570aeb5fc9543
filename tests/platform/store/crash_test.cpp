// A game killed at any moment (here: SIGKILL while it writes and commits frame after frame) leaves a
// store that opens and holds exactly the state after some frame: all the frames it finished committing,
// at most one more, and nothing half-written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "platform/store/kv_store.h"
#include "store_test_support.h"

using namespace rb;
using rb::test::TempDir;

namespace {

constexpr int kKeys = 100;

// Frame n writes n under every key, n / 2 as a float, and deletes "odd" on even frames.
[[noreturn]] void PlayUntilKilled(const std::string& dir, int reportFd) {
  auto store = KeyValueStore::Open(dir);
  for (int32_t frame = store->GetInt("frame") + 1;; ++frame) {
    for (int k = 0; k < kKeys; ++k) store->SetInt("key" + std::to_string(k), frame);
    store->SetFloat("half", frame / 2.0f);
    if (frame % 2) store->SetInt("odd", frame);
    else store->DeleteKey("odd");
    store->SetInt("frame", frame);
    if (!store->Commit()) _exit(3);
    if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
  }
}

// The state on disk is the state after one whole frame; returns that frame.
int32_t CheckWholeFrame(const std::string& dir) {
  auto store = KeyValueStore::Open(dir);
  const int32_t frame = store->GetInt("frame");
  if (frame == 0) {
    EXPECT_TRUE(store->Entries().empty());
    return 0;
  }
  for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store->GetInt("key" + std::to_string(k)), frame) << "key" << k;
  EXPECT_EQ(store->GetFloat("half"), frame / 2.0f);
  EXPECT_EQ(store->HasKey("odd"), frame % 2 == 1);
  EXPECT_EQ(store->GetInt("odd", 0), frame % 2 ? frame : 0);
  return frame;
}

}  // namespace

TEST(StoreCrash, KilledWhileWritingTheStoreReopensAtAFrameBoundaryWithNothingLost) {
  TempDir dir;
  std::mt19937 random(12345);
  int32_t confirmed = 0;  // the last frame a child reported committed
  // Rounds go on in the same store: each child picks up where the killed one left off. The first round
  // is killed almost at once, possibly while the store file is being created.
  const int waitFor[] = {0, 5, 40, 1, 120, 17, 3, 60};
  for (int round = 0; round < static_cast<int>(std::size(waitFor)); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      PlayUntilKilled(dir.path(), fds[1]);
    }
    close(fds[1]);
    int32_t frame = 0;
    for (int seen = 0; seen < waitFor[round]; ++seen) {
      ASSERT_EQ(read(fds[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame)) << "the child stopped";
      confirmed = frame;
    }
    usleep(std::uniform_int_distribution<int>(0, 3000)(random));  // somewhere inside a frame or a commit
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";
    while (read(fds[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) confirmed = frame;
    close(fds[0]);

    const int32_t onDisk = CheckWholeFrame(dir.path());
    EXPECT_GE(onDisk, confirmed) << "a committed frame was lost";
    EXPECT_LE(onDisk, confirmed + 1) << "more than the frame in flight";
    confirmed = onDisk;
    EXPECT_TRUE(dir.Files("prefs.db.broken-").empty()) << "the store was never unusable";
  }
}
