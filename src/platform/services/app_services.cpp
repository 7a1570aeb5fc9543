/*
 * Passes game code's requests on to the world, the URL opener, the clock and the reachability
 * checker, adding only a limit on how often the network is checked. Services() takes the current
 * world, and Of() finds its instance or adds one.
 */
#include "platform/services/app_services.h"

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/services/app_identity.h"
#include "platform/services/url_opener.h"
#include "platform/services/utc_clock.h"

namespace rb {

AppServices::AppServices(World& world, const RunOptions& options)
    : world_(world),
      reachability_(std::make_unique<Reachability>(kProbeHost, kProbePort, Reachability::kDefaultLimit,
                                                   options.offline)) {}

AppServices& AppServices::Of(World& world) {
  if (auto* s = world.GetSystem<AppServices>()) return *s;
  return *static_cast<AppServices*>(world.AddSystem(std::make_unique<AppServices>(world, world.options())));
}

void AppServices::Quit() { world_.Quit(); }

bool AppServices::OpenUrl(const std::string& url) { return UrlOpener::Open(url); }

const std::string& AppServices::PackageIdentifier() const { return AppIdentity::PackageIdentifier(); }
const std::string& AppServices::Version() const { return AppIdentity::Version(); }

bool AppServices::IsNetworkReachable() {
  const auto now = std::chrono::steady_clock::now();
  // checked_ forces the first check whatever the clock reads. After a check at 0 s, a call at 29 s
  // only reads the answer and one at 30 s refreshes.
  if (!checked_ || now - lastCheck_ >= kRecheckAfter) {
    checked_ = true;
    lastCheck_ = now;
    reachability_->Refresh();
  }
  // The refresh runs on another thread, so this is usually the answer from before it.
  return reachability_->reachable();
}

std::chrono::system_clock::time_point AppServices::UtcNow() const { return UtcClock::Now(); }

AppServices& Services() {
  World* w = World::Current();
  if (!w) throw std::logic_error("the application services need a world");
  return AppServices::Of(*w);
}

}  // namespace rb

REGISTER_SYSTEM("services", 50, [](rb::World& w, const rb::RunOptions& o) {
  return std::make_unique<rb::AppServices>(w, o);
})
