// The return reminders: four, in identifier order, once per run on their channel; a second caller in a
// scene is destroyed and schedules nothing; without an initialized manager nothing is scheduled; a
// failure is logged and keeps what was scheduled before it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/notify/notifications_manager.h"
#include "platform/notify/recording_backend.h"
#include "rewards/daily_retention_caller.h"

using namespace ramblast;
using namespace rb::notify;
using namespace std::chrono;

namespace {

rb::RunOptions Fixture() {
  rb::RunOptions o;
  o.contentDir = std::string(RAMBLAST_TEST_DATA) + "/rewards/fixtures/content";
  return o;
}

// Stands for one start of the application. The manager takes ownership of the backend, and the raw
// pointer is kept only to read what was recorded, so it is valid only while this run's world
// lives.
struct AppRun {
  rb::World world{Fixture()};
  RecordingBackend* backend;
  explicit AppRun(RecordingBackend* b) : backend(b) {
    NotificationsManager::Install(world, std::unique_ptr<NotificationBackend>(b));
  }
  DailyRetentionCaller* Caller(const std::string& name = "Daily Retention Caller") {
    return world.CreateObject(name)->AddComponent<DailyRetentionCaller>();
  }
  void Frame() { world.Frame(1.0 / 60); }
};

TEST(DailyRetentionCaller, EachStartSchedulesTheSameFourRemindersInIdentifierOrder) {
  // The second pass starts a new world in the same process, so the once-per-run rule must not
  // carry over from the first.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    AppRun run(new RecordingBackend);
    // Taken before anything is scheduled, so a measured delay cannot come out shorter than the
    // expected one. The five seconds allowed above it absorb a slow run.
    const auto before = system_clock::now();
    run.Caller();
    run.Frame();
    // The extra frame would reveal a caller that schedules again on every frame.
    run.Frame();
    const auto& s = run.backend->scheduled;
    ASSERT_EQ(s.size(), 4u);
    // Delays are in seconds and do not always match the text: 7200 is 2 hours and 43200 is 12, but
    // 82800 is 23 hours for "1 day", and 600000 falls 4800 short of seven full days. A null title
    // means that only a non-empty title is required.
    const struct {
      int id;
      int delay;
      const char* title;
      const char* body;
    } expected[] = {
        {2, 7200, "We miss you!", "You've been away for 2 hours"},
        {3, 43200, "We miss you!", "You've been away for 12 hours"},
        {4, 82800, "Your Stunts Need you!", "You've been away for 1 day"},
        {5, 600000, nullptr, "You've been away for 7 day"},
    };
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s[i].identifier, expected[i].id);
      EXPECT_EQ(s[i].channel, "reminder_channel1");
      EXPECT_EQ(s[i].body, expected[i].body);
      if (expected[i].title) EXPECT_EQ(s[i].title, expected[i].title);
      else EXPECT_FALSE(s[i].title.empty());
      const auto delay = duration_cast<seconds>(s[i].fireTime - before).count();
      EXPECT_GE(delay, expected[i].delay);
      EXPECT_LE(delay, expected[i].delay + 5);
    }
  }
}

TEST(DailyRetentionCaller, ASecondCallerInASceneIsDestroyedAndSchedulesNothing) {
  AppRun run(new RecordingBackend);
  DailyRetentionCaller* first = run.Caller();
  run.Frame();
  EXPECT_EQ(run.backend->scheduled.size(), 4u);
  run.world.LoadSceneNow("Empty");  // another scene: the first one survives it
  EXPECT_EQ(DailyRetentionCaller::Instance(), first);
  // The newcomer must notice the surviving instance, schedule nothing and be destroyed. The count
  // stays at four, and the search finds one caller.
  run.Caller("Newcomer");
  run.Frame();
  run.Frame();
  EXPECT_EQ(run.backend->scheduled.size(), 4u);
  EXPECT_EQ(run.world.FindObjectsOfType<DailyRetentionCaller>(true).size(), 1u);
  EXPECT_EQ(DailyRetentionCaller::Instance(), first);
}

TEST(DailyRetentionCaller, NoRemindersWhereTheManagerIsNotInitialized) {
  // This backend leaves the manager uninitialized, and the caller must check that before it
  // schedules anything.
  AppRun run(new RecordingBackend(false));
  run.Caller();
  run.Frame();
  EXPECT_TRUE(run.backend->scheduled.empty());
}

// A backend that fails on its third notification.
struct FailingBackend : RecordingBackend {
  void Schedule(const LocalNotification& n) override {
    // Throws before recording, so the size stays at 2 and any later attempt would fail in the same
    // way.
    if (scheduled.size() == 2) throw std::runtime_error("the notification service went away");
    RecordingBackend::Schedule(n);
  }
};

TEST(DailyRetentionCaller, AFailureIsLoggedAndTheRemindersBeforeItStay) {
  AppRun run(new FailingBackend);
  rb::log::Capture log;
  run.Caller();
  // The exception must be caught on the way, or it would escape from this frame and end the test.
  run.Frame();
  EXPECT_EQ(run.backend->scheduled.size(), 2u);
  EXPECT_TRUE(log.Contains("the notification service went away"));
  // The manager's own list must agree with the backend and not keep the reminder that failed.
  EXPECT_EQ(NotificationsManager::Instance()->pending().size(), 2u);
}

}  // namespace
