// Local notifications: the manager's initialized state, replacing by identifier, the delay scale for
// trying reminders out, and the desktop backend's commands (one named timer unit per identifier, no
// shell between us and the programs).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <mutex>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/notify/notifications_manager.h"
#include "platform/notify/recording_backend.h"
#include "platform/notify/systemd_user_backend.h"

using namespace rb;
using namespace rb::notify;
using namespace std::chrono;

namespace {

// Builds a reminder due the given delay after the moment of the call. Tests vary the identifier,
// delay and title; the rest is fixed filler.
LocalNotification Reminder(int id, seconds delay, std::string title = "We miss you!") {
  LocalNotification n;
  n.title = std::move(title);
  n.body = "You've been away for 2 hours";
  n.fireTime = system_clock::now() + delay;
  n.identifier = id;
  n.channel = "reminder_channel1";
  n.largeIcon = "ramblast";
  return n;
}

TEST(NotificationsManager, StaysNotInitializedWithoutAServiceToShowThem) {
  World world;
  // Two ways to have no service: no backend at all, and one that reports itself unavailable. The
  // casts give both entries the same pointer type, and each raw pointer passes into a unique_ptr
  // before Install.
  for (auto* backend : {static_cast<NotificationBackend*>(nullptr),
                        static_cast<NotificationBackend*>(new RecordingBackend(false))}) {
    auto* m = NotificationsManager::Install(world, std::unique_ptr<NotificationBackend>(backend));
    EXPECT_EQ(NotificationsManager::Instance(), m);
    EXPECT_FALSE(m->initialized());
    // Scheduling while not initialized is a programming error and throws, so callers must check
    // initialized() first; cancelling needs no such check.
    EXPECT_THROW(m->ScheduleNotification(Reminder(2, hours(2))), std::logic_error);
    m->CancelNotification(2);  // harmless
    EXPECT_TRUE(m->pending().empty());
  }
}

TEST(NotificationsManager, ASecondScheduleWithTheSameIdentifierReplacesThePendingOne) {
  World world;
  // The manager owns the backend through the unique_ptr below; the raw pointer is kept to look at
  // what reached it.
  auto* rec = new RecordingBackend;
  auto* m = NotificationsManager::Install(world, std::unique_ptr<NotificationBackend>(rec));
  ASSERT_TRUE(m->initialized());
  m->ScheduleNotification(Reminder(2, hours(2)));
  m->ScheduleNotification(Reminder(3, hours(12)));
  m->ScheduleNotification(Reminder(2, hours(5), "Back again"));
  // Three schedules with identifiers 2, 3 and 2 leave two pending, and the later title wins in
  // both the manager and the backend.
  ASSERT_EQ(m->pending().size(), 2u);
  EXPECT_EQ(m->pending().at(2).title, "Back again");
  EXPECT_EQ(rec->pending.at(2).title, "Back again");
  m->CancelNotification(3);
  EXPECT_EQ(m->pending().count(3), 0u);
  // Just 3 is listed: replacing reminder 2 did not go through the backend's cancel.
  EXPECT_EQ(rec->cancelled, std::vector<int>{3});
}

TEST(NotificationsManager, TheDelayScaleShortensEveryDelayFromNow) {
  World world;
  auto* rec = new RecordingBackend;
  auto* m = NotificationsManager::Install(world, std::unique_ptr<NotificationBackend>(rec), 0.001);
  const auto before = system_clock::now();
  m->ScheduleNotification(Reminder(2, seconds(7200)));
  // 7200 s times 0.001 is 7.2 s, or 7200 ms. The 100 ms either side absorbs the time that passes
  // between the clock reads.
  const auto delay = duration_cast<milliseconds>(rec->scheduled.at(0).fireTime - before);
  EXPECT_GE(delay.count(), 7100);
  EXPECT_LE(delay.count(), 7300);
}

TEST(NotificationsManager, TheDelayScaleComesFromTheEnvironmentAndABadOneIsRefused) {
  struct Case {
    const char* value;
    double scale;
    bool warned;
  };
  // Unset means scale 1 without a word. Text that is no number, trailing characters as in "2x",
  // zero and negatives also give 1, but with a warning that names the variable.
  const Case cases[] = {{nullptr, 1, false}, {"0.001", 0.001, false}, {"abc", 1, true},
                        {"-2", 1, true},     {"0", 1, true},          {"2x", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) setenv(NotificationsManager::kDelayScaleVariable, c.value, 1);
    else unsetenv(NotificationsManager::kDelayScaleVariable);
    // Made anew for each case, so a warning from one value cannot count for the next.
    log::Capture log;
    EXPECT_DOUBLE_EQ(NotificationsManager::DelayScaleFromEnvironment(), c.scale);
    EXPECT_EQ(log.Contains(NotificationsManager::kDelayScaleVariable), c.warned);
  }
  // The environment belongs to the whole process; a leftover scale would shorten delays in tests
  // that run later.
  unsetenv(NotificationsManager::kDelayScaleVariable);
}

TEST(SystemdUserBackend, OneNamedTimerPerIdentifierThatAsksTheNotificationServiceAtItsTime) {
  SystemdUserBackend backend("ramblast", "ramblast-reminder", [](const auto&) { return ChildResult{}; });
  LocalNotification n = Reminder(4, hours(23), "-Your Stunts Need you!");
  n.body = "You've been away for 1 day; \"quotes\" $(and) `more`";
  // The timer's calendar time has whole seconds. One millisecond past midnight becomes 00:00:01,
  // since rounding down would fire before the requested time.
  n.fireTime = system_clock::time_point(seconds(1767225600)) + milliseconds(1);  // rounded up
  const auto commands = backend.ScheduleCommands(n);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0], (SystemdUserBackend::Command{"systemctl", "--user", "--quiet", "stop",
                                                      "ramblast-reminder-4.timer"}))
      << "a pending one with the same identifier goes first";
  // The title starts with a dash and the body holds quotes and shell syntax on purpose. The "--"
  // marks end option parsing, and each text is a single element of the list, so both arrive
  // unchanged.
  EXPECT_EQ(commands[1], (SystemdUserBackend::Command{
                             "systemd-run", "--user", "--quiet", "--collect", "--unit=ramblast-reminder-4",
                             "--description=ramblast reminder", "--on-calendar=2026-01-01 00:00:01 UTC",
                             "--timer-property=AccuracySec=1s", "--", "busctl", "--user", "--", "call",
                             "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                             "org.freedesktop.Notifications", "Notify", "susssasa{sv}i", "ramblast", "0",
                             "ramblast", "-Your Stunts Need you!", n.body, "0", "0", "-1"}));
  EXPECT_EQ(backend.CancelCommand(4), commands[0]);
}

TEST(SystemdUserBackend, RunsItsCommandsInOrderOffTheCallersThread) {
  std::mutex m;
  std::vector<std::string> ran;
  const auto caller = std::this_thread::get_id();
  bool offThread = true;
  // The runner uses the mutex, the list and the flag by reference from another thread. They are
  // declared before the backend so that they outlive it.
  SystemdUserBackend backend("ramblast", "ramblast-reminder", [&](const SystemdUserBackend::Command& c) {
    std::lock_guard lock(m);
    ran.push_back(c[0] + " " + c.back());
    if (std::this_thread::get_id() == caller) offThread = false;
    return ChildResult{true, false, 0};
  });
  backend.Schedule(Reminder(2, hours(2)));
  backend.Cancel(2);
  // Waits for the queued commands to finish; without it the checks below could run before the
  // commands had.
  backend.Flush();
  EXPECT_TRUE(offThread);
  // Schedule gives two commands, the stop and then the new timer, and Cancel adds one more stop.
  // Each entry is the program and its last argument, which is why systemd-run shows -1.
  EXPECT_EQ(ran, (std::vector<std::string>{"systemctl ramblast-reminder-2.timer", "systemd-run -1",
                                           "systemctl ramblast-reminder-2.timer"}));
}

TEST(ChildProcess, RunsAProgramWithoutAShellAndStopsOneThatHangs) {
  EXPECT_TRUE(RunChild({"true"}, seconds(5)).ok());
  EXPECT_EQ(RunChild({"sh", "-c", "exit 3"}, seconds(5)).exitCode, 3);
  // A program that cannot be found is told apart from one that ran and failed: here started is
  // false, while above the exit code 3 comes through.
  EXPECT_FALSE(RunChild({"no-such-program-here"}, seconds(5)).started);
  // The sleep would last 30 s, so the 50 ms limit has to end it.
  const auto hung = RunChild({"sleep", "30"}, milliseconds(50));
  EXPECT_TRUE(hung.timedOut);
  // An argument is one argument, whatever it holds.
  EXPECT_TRUE(RunChild({"test", "a b; false", "=", "a b; false"}, seconds(5)).ok());
}

}  // namespace
