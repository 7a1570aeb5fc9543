/*
 * Turns each notification into command lines and runs them one at a time on a worker thread.
 * Schedule and Cancel build commands and hand them to Post, which queues them; Work takes them off
 * in order and gives them to the runner. mutex_ guards the queue and the two flags, wake_ tells
 * the worker of new commands or of stopping, and idle_ tells Flush that the queue has run dry.
 */
#include "platform/notify/systemd_user_backend.h"

#include <cstdlib>
#include <ctime>

#include "platform/core/log.h"

namespace rb::notify {

namespace {
constexpr std::chrono::milliseconds kProbeLimit{1000};
constexpr std::chrono::milliseconds kCommandLimit{5000};
}  // namespace

SystemdUserBackend::SystemdUserBackend(std::string appName, std::string unitPrefix, Runner runner)
    : appName_(std::move(appName)), unitPrefix_(std::move(unitPrefix)), runner_(std::move(runner)) {
  if (!runner_) runner_ = [](const Command& c) { return RunChild(c, kCommandLimit); };
}

SystemdUserBackend::~SystemdUserBackend() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // The worker leaves only once the queue is empty, so commands already posted still run before
  // join returns.
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

SystemdUserBackend::Command SystemdUserBackend::ProbeCommand() const {
  return {"systemctl", "--user", "--quiet", "show-environment"};
}

bool SystemdUserBackend::Available() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  // Runs on the calling thread and bypasses runner_, so the caller waits for the probe, up to
  // kProbeLimit.
  return RunChild(ProbeCommand(), kProbeLimit).ok();
}

std::string SystemdUserBackend::UnitName(int identifier) const {
  return unitPrefix_ + "-" + std::to_string(identifier);
}

std::string SystemdUserBackend::CalendarTime(std::chrono::system_clock::time_point t) {
  // Rounding up keeps a reminder from being set early: 01:59:59.2 becomes 02:00:00, where
  // truncation would give 01:59:59.
  const auto up = std::chrono::ceil<std::chrono::seconds>(t.time_since_epoch());
  const std::time_t secs = static_cast<std::time_t>(up.count());
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char out[40];
  std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return out;
}

std::vector<SystemdUserBackend::Command> SystemdUserBackend::ScheduleCommands(const LocalNotification& n) const {
  const std::string unit = UnitName(n.identifier);
  const std::string icon = n.largeIcon.empty() ? n.smallIcon : n.largeIcon;
  // The stop comes first because systemd-run refuses a unit name that a pending timer still uses.
  return {
      CancelCommand(n.identifier),
      {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit, "--description=" + appName_ + " reminder",
       "--on-calendar=" + CalendarTime(n.fireTime), "--timer-property=AccuracySec=1s", "--",
       // "--" ends busctl's options too, so a title that starts with a dash stays a title.
       "busctl", "--user", "--", "call", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
       "org.freedesktop.Notifications", "Notify", "susssasa{sv}i", appName_, "0", icon, n.title, n.body, "0", "0",
       "-1"},
  };
}

SystemdUserBackend::Command SystemdUserBackend::CancelCommand(int identifier) const {
  return {"systemctl", "--user", "--quiet", "stop", UnitName(identifier) + ".timer"};
}

void SystemdUserBackend::Schedule(const LocalNotification& n) { Post(ScheduleCommands(n)); }

void SystemdUserBackend::Cancel(int identifier) { Post({CancelCommand(identifier)}); }

void SystemdUserBackend::Post(std::vector<Command> commands) {
  std::lock_guard lock(mutex_);
  // The commands go in under one lock, so another thread's command cannot slip between a stop and
  // the start after it.
  for (auto& c : commands) queue_.push_back(std::move(c));
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  wake_.notify_all();
}

void SystemdUserBackend::Flush() {
  std::unique_lock lock(mutex_);
  // busy_ covers the command that has left the queue but is still running.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void SystemdUserBackend::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Command c = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    // Runs with the mutex released, so Post need not wait for a slow command. In the warning, c[4]
    // is the --unit argument, so it depends on the argument order in ScheduleCommands.
    const ChildResult r = runner_(c);
    // Stopping a unit that is not there fails, and that is fine: only the scheduling itself counts.
    if (!r.ok() && c.front() == "systemd-run")
      log::Warn("a reminder could not be scheduled ({}): {}", r.timedOut ? "timed out" : "failed", c[4]);
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace rb::notify
