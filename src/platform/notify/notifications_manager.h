#pragma once
// Local notifications, as the game reaches them: a class-wide manager that is "initialized" once its
// backend has said notifications can be shown in this session. Scheduling replaces a pending notification
// with the same identifier.
//
//   auto* m = rb::notify::NotificationsManager::Instance();
//   if (m && m->initialized()) m->ScheduleNotification(n);
//
// A window run installs the desktop backend (systemd_user_backend.h): where the session has no user
// service manager (CI, a bare container) the manager stays not initialized and nothing is scheduled.
// Headless runs (tests, bots, the demo) never install it, so they schedule nothing on the machine.
//
// For trying reminders out, RAMBLAST_NOTIFY_DELAY_SCALE (a positive number) multiplies every delay from
// now to a fire time: 0.001 brings a two-hour reminder to about seven seconds.
#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/system.h"
#include "platform/notify/notification_backend.h"

namespace rb::notify {

class NotificationsManager : public WorldSystem {
 public:
  static constexpr const char* kDelayScaleVariable = "RAMBLAST_NOTIFY_DELAY_SCALE";

  // Asks the backend whether it is available; none (or one that is not) leaves the manager uninitialized.
  explicit NotificationsManager(std::unique_ptr<NotificationBackend> backend, double delayScale = 1);
  ~NotificationsManager() override;

  // The manager of the current world, or nullptr.
  static NotificationsManager* Instance();
  // Puts a manager with this backend into the world (replacing one it has); for tests and the app.
  static NotificationsManager* Install(World& world, std::unique_ptr<NotificationBackend> backend,
                                       double delayScale = 1);
  // The scale from RAMBLAST_NOTIFY_DELAY_SCALE, 1 when unset; a value that is not a positive number is
  // refused with a log line naming it, and 1 is used.
  static double DelayScaleFromEnvironment();

  bool initialized() const { return initialized_; }
  // Throws std::logic_error when not initialized, and what the backend throws.
  void ScheduleNotification(const LocalNotification& n);
  void CancelNotification(int identifier);
  // What this run has scheduled and not cancelled, by identifier.
  const std::map<int, LocalNotification>& pending() const { return pending_; }
  NotificationBackend* backend() const { return backend_.get(); }

  void Shutdown() override;

 private:
  std::unique_ptr<NotificationBackend> backend_;
  double delayScale_;
  bool initialized_ = false;
  std::map<int, LocalNotification> pending_;
};

}  // namespace rb::notify
