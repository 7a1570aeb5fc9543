// The notifications manager every world gets: with the desktop's services in a window run, with none in
// headless runs (tests, bots and the demo must leave nothing scheduled on the machine).
#include <errno.h>  // program_invocation_short_name

#include <string>

#include "platform/core/registry.h"  // RB_CONCAT for REGISTER_SYSTEM
#include "platform/notify/notifications_manager.h"
#include "platform/notify/systemd_user_backend.h"

namespace {

std::unique_ptr<rb::WorldSystem> MakeNotifications(rb::World&, const rb::RunOptions& options) {
  std::unique_ptr<rb::notify::NotificationBackend> backend;
  if (!options.headless) {
    // Named after the program, so the sender and the units say whose reminders they are.
    const std::string app = program_invocation_short_name;
    backend = std::make_unique<rb::notify::SystemdUserBackend>(app, app + "-reminder");
  }
  return std::make_unique<rb::notify::NotificationsManager>(
      std::move(backend), rb::notify::NotificationsManager::DelayScaleFromEnvironment());
}

}  // namespace

REGISTER_SYSTEM("notifications", 400, MakeNotifications)
