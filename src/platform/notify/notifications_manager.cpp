/*
 * Passes notifications to a backend with their delays scaled and keeps a record of what was
 * scheduled. The backend is asked whether it is available at construction or when Install swaps
 * it, and that answer gates scheduling and cancelling from then on.
 */
#include "platform/notify/notifications_manager.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rb::notify {

NotificationsManager::NotificationsManager(std::unique_ptr<NotificationBackend> backend, double delayScale)
    : backend_(std::move(backend)), delayScale_(delayScale) {
  initialized_ = backend_ && backend_->Available();
}

NotificationsManager::~NotificationsManager() { Shutdown(); }

NotificationsManager* NotificationsManager::Instance() {
  World* w = World::Current();
  return w ? w->GetSystem<NotificationsManager>() : nullptr;
}

NotificationsManager* NotificationsManager::Install(World& world, std::unique_ptr<NotificationBackend> backend,
                                                    double delayScale) {
  if (auto* existing = world.GetSystem<NotificationsManager>()) {
    // Flushes the old backend before the assignment below destroys it. The manager object itself
    // stays, so pointers to it remain valid.
    existing->Shutdown();
    existing->backend_ = std::move(backend);
    existing->delayScale_ = delayScale;
    existing->initialized_ = existing->backend_ && existing->backend_->Available();
    existing->pending_.clear();
    return existing;
  }
  return static_cast<NotificationsManager*>(
      world.AddSystem(std::make_unique<NotificationsManager>(std::move(backend), delayScale)));
}

double NotificationsManager::DelayScaleFromEnvironment() {
  const char* text = std::getenv(kDelayScaleVariable);
  if (!text || !*text) return 1;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The whole text must be a number: "0.5x" stops strtod at the x and is refused, as are "inf",
  // "0" and "-1".
  if (end == text || *end != '\0' || !std::isfinite(v) || v <= 0) {
    log::Warn("{}='{}' is not a positive number: reminders keep their delays", kDelayScaleVariable, text);
    return 1;
  }
  return v;
}

void NotificationsManager::ScheduleNotification(const LocalNotification& n) {
  if (!initialized_) throw std::logic_error("the notifications manager is not initialized");
  LocalNotification at = n;
  if (delayScale_ != 1) {
    const auto now = std::chrono::system_clock::now();
    // With a scale of 0.5, a fire time 60 s ahead moves to 30 s ahead.
    at.fireTime = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            (n.fireTime - now) * delayScale_);
  }
  // The backend goes first, so if it throws, pending_ is unchanged. The entry carries the scaled
  // time and stays after the notification fires.
  backend_->Schedule(at);
  pending_[at.identifier] = at;
}

void NotificationsManager::CancelNotification(int identifier) {
  if (!initialized_) return;
  backend_->Cancel(identifier);
  pending_.erase(identifier);
}

void NotificationsManager::Shutdown() {
  if (backend_) backend_->Flush();
}

}  // namespace rb::notify
