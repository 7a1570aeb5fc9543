#pragma once
// Where scheduled notifications go: the desktop's own services (systemd_user_backend.h), or a list a
// test reads (recording_backend.h). A backend reports failures by throwing std::runtime_error.
#include "platform/notify/local_notification.h"

namespace rb::notify {

class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  // Whether notifications can be shown in this session at all (asked once, when the manager starts).
  virtual bool Available() = 0;
  // Schedules `n`, replacing a pending one with the same identifier.
  virtual void Schedule(const LocalNotification& n) = 0;
  virtual void Cancel(int identifier) = 0;
  // Waits for work handed to other threads or processes (at shutdown, and for tests).
  virtual void Flush() {}
};

}  // namespace rb::notify
