/*
 * Schedules a fixed table of local notifications through the notifications manager, once an
 * instance has won the registration. Awake settles which instance that is and Start acts on the
 * result.
 */
#include "rewards/daily_retention_caller.h"

#include <chrono>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/notify/notifications_manager.h"

namespace ramblast {

namespace {
std::string AwayFor(int number, const char* unit) {
  return "You've been away for " + std::to_string(number) + unit;
}
}  // namespace

// The table is built on the first call and shared afterwards. The last delay, 600000 s, is 6 days
// 22 h 40 min.
const std::vector<ReturnReminder>& DailyRetentionCaller::Reminders() {
  static const std::vector<ReturnReminder> reminders = {
      {2, 7200, "We miss you!", AwayFor(2, " hours")},
      {3, 43200, "We miss you!", AwayFor(12, " hours")},
      {4, 82800, "Your Stunts Need you!", AwayFor(1, " day")},
      {5, 600000, "Your daily rewards are piling up!", AwayFor(7, " day")},
  };
  return reminders;
}

void DailyRetentionCaller::Awake() {
  // The loser leaves before the next call, so only the registered object is kept across scenes.
  if (!Register(this, rb::Duplicates::DestroyNewcomerObject)) return;
  world().DontDestroyOnLoad(gameObject());
}

void DailyRetentionCaller::Start() {
  if (registered() != this) return;
  auto* manager = rb::notify::NotificationsManager::Instance();
  if (!manager || !manager->initialized()) return;
  // An exception ends the loop and is logged: reminders already handed over stay, later ones are
  // skipped.
  try {
    // One clock reading serves the whole table, so the gaps between reminders are exact.
    const auto now = std::chrono::system_clock::now();
    for (const ReturnReminder& r : Reminders()) {
      rb::notify::LocalNotification n;
      n.title = r.title;
      n.body = r.body;
      n.fireTime = now + std::chrono::seconds(r.delaySeconds);
      n.identifier = r.identifier;
      n.channel = kChannel;
      n.smallIcon = n.largeIcon = kIcon;
      manager->ScheduleNotification(n);
    }
  } catch (const std::exception& e) {
    rb::log::Line(e.what());
  }
}

}  // namespace ramblast

using ramblast::DailyRetentionCaller;
REGISTER_BEHAVIOUR(DailyRetentionCaller)
