/*
 * Tells whether the ad server can be reached and whether that is known yet, from one static probe
 * tied to the current world. Both questions go through Current(), which rebuilds the probe for a
 * new world and starts a recheck when the last is too old, so checks happen only while somebody
 * asks. No lock guards the probe, so keep the calls on one thread.
 */
#include "ads/ads_network.h"

#include <chrono>
#include <memory>
#include <string>

#include "platform/ads/mobile_ads.h"
#include "platform/core/class_wide.h"
#include "platform/core/world.h"
#include "platform/services/app_services.h"  // kRecheckAfter
#include "platform/services/reachability.h"

namespace ramblast {

namespace {

struct Probe {
  rb::World* world = nullptr;
  std::string server;
  std::unique_ptr<rb::Reachability> reachability;  // none: the app services answer
  std::chrono::steady_clock::time_point last{};
};

Probe& TheProbe() {
  static Probe probe;
  return probe;
}
// Worlds are told apart by address, so a stale pointer could match a new world placed at the same
// address.
[[maybe_unused]] const bool reset = rb::ResetWithWorld([] { TheProbe() = Probe{}; });

// "http://host:port/..." -> host and port (80 or 443 when none is written).
bool HostAndPort(const std::string& url, std::string& host, int& port) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const bool https = url.compare(0, scheme, "https") == 0;
  std::string rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find('/'));
  port = https ? 443 : 80;
  if (auto colon = rest.rfind(':'); colon != std::string::npos && rest.find(']') == std::string::npos) {
    // stoi throws when the port is empty, not a number or too large; the address is then refused
    // and no probe is made.
    try {
      port = std::stoi(rest.substr(colon + 1));
    } catch (const std::exception&) {
      return false;
    }
    rest = rest.substr(0, colon);
  }
  host = rest;
  return !host.empty();
}

Probe& Current() {
  Probe& p = TheProbe();
  rb::World* w = rb::World::Current();
  if (p.world != w) {
    p = Probe{};
    p.world = w;
    p.server = rb::ads::ResolveServerAddress("/");
    std::string host;
    int port = 0;
    if (w && !p.server.empty() && HostAndPort(p.server, host, port))
      p.reachability = std::make_unique<rb::Reachability>(host, port, rb::Reachability::kDefaultLimit, w->options().offline);
  }
  // A fresh probe holds the clock's epoch in last, so its first call normally refreshes at once.
  if (p.reachability && std::chrono::steady_clock::now() - p.last > rb::AppServices::kRecheckAfter) {
    p.last = std::chrono::steady_clock::now();
    p.reachability->Refresh();
  }
  return p;
}

}  // namespace

bool AdsNetwork::Answered() {
  rb::World* w = rb::World::Current();
  // Offline counts as answered, because IsReachable then gives a final no without any check.
  if (!w || w->options().offline) return true;
  Probe& p = Current();
  return !p.reachability || p.reachability->finishedChecks() > 0;
}

bool AdsNetwork::IsReachable() {
  rb::World* w = rb::World::Current();
  if (!w || w->options().offline) return false;
  Probe& p = Current();
  return p.reachability && p.reachability->reachable();
}

}  // namespace ramblast
