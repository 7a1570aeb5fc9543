#pragma once
// Reminders on a Linux desktop that fire while the game is closed: each notification becomes a transient
// timer of the session's own service manager (systemd --user), one named unit per identifier, whose
// service asks the desktop's notification service to show it over the session bus. Nothing of ours stays
// running; a reschedule stops the unit of the same name first, so it replaces the pending one.
//
//   systemd-run --user --collect --unit=ramblast-reminder-2 --on-calendar=2026-01-01 02:00:00 UTC ...
//     -- busctl --user call org.freedesktop.Notifications /org/freedesktop/Notifications
//        org.freedesktop.Notifications Notify susssasa{sv}i Ramblast 0 ramblast "We miss you!" "..." 0 0 -1
//
// Programs run without a shell, so titles and bodies reach them as they are. The commands run in order on a
// worker thread: the frame never waits for them. The session counts as having the services when
// `systemctl --user show-environment` answers within a second.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/notify/child_process.h"
#include "platform/notify/notification_backend.h"

namespace rb::notify {

class SystemdUserBackend : public NotificationBackend {
 public:
  using Command = std::vector<std::string>;
  using Runner = std::function<ChildResult(const Command&)>;

  // `appName` is shown as the sender; units are named `unitPrefix` + "-" + identifier. The runner runs one
  // command (RunChild by default; tests pass their own).
  SystemdUserBackend(std::string appName, std::string unitPrefix, Runner runner = {});
  ~SystemdUserBackend() override;

  bool Available() override;
  void Schedule(const LocalNotification& n) override;
  void Cancel(int identifier) override;
  void Flush() override;

  // The commands, for the worker and for tests.
  Command ProbeCommand() const;
  std::vector<Command> ScheduleCommands(const LocalNotification& n) const;
  Command CancelCommand(int identifier) const;
  std::string UnitName(int identifier) const;
  // "2026-01-01 02:00:00 UTC", rounded up to the next whole second.
  static std::string CalendarTime(std::chrono::system_clock::time_point t);

 private:
  void Post(std::vector<Command> commands);
  void Work();

  std::string appName_;
  std::string unitPrefix_;
  Runner runner_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Command> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace rb::notify
