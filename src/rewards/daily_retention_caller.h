#pragma once
// The return reminders: once per run, before its first frame, the registered caller schedules four local
// notifications on "reminder_channel1" (2 hours, 12 hours, 23 hours and just under 7 days later), in
// identifier order 2, 3, 4, 5. It survives scene changes; a later one (the menu loaded again) destroys
// its own object, so the reminders are not scheduled twice in a run. With the notifications manager not
// initialized (no notification service in this session) nothing is scheduled.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/singleton.h"

namespace ramblast {

struct ReturnReminder {
  int identifier;
  int delaySeconds;
  std::string title;
  std::string body;
};

class DailyRetentionCaller : public rb::Behaviour, public rb::Singleton<DailyRetentionCaller> {
 public:
  static constexpr const char* kChannel = "reminder_channel1";
  // The installed icon the desktop shows beside the reminders.
  static constexpr const char* kIcon = "ramblast";

  // The four reminders, in the order they are scheduled.
  static const std::vector<ReturnReminder>& Reminders();

  void Awake() override;
  void Start() override;
};

}  // namespace ramblast
