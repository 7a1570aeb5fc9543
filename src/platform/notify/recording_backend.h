#pragma once
// A backend that keeps what it is asked, for tests: every scheduled notification and cancelled identifier,
// in order, and the pending ones by identifier.
#include <map>
#include <vector>

#include "platform/notify/notification_backend.h"

namespace rb::notify {

class RecordingBackend : public NotificationBackend {
 public:
  explicit RecordingBackend(bool available = true) : available_(available) {}
  bool Available() override { return available_; }
  void Schedule(const LocalNotification& n) override {
    scheduled.push_back(n);
    pending[n.identifier] = n;
  }
  void Cancel(int identifier) override {
    cancelled.push_back(identifier);
    pending.erase(identifier);
  }

  std::vector<LocalNotification> scheduled;
  std::vector<int> cancelled;
  std::map<int, LocalNotification> pending;

 private:
  bool available_;
};

}  // namespace rb::notify
